#pragma once
// Builds scenes and templates from JSON files. A file holds objects with "name", "tag", "layer",
// "active", "transform" ({"position", "rotation" (Euler degrees), "scale"}), "components"
// ([{"type": "PairCode", "<setting>": value, ...}]) and "children". A scene file wraps its root
// objects as {"name": ..., "layers": {"8": "Grabbable"}, "objects": [...]}; a template file is one
// object. An object with "template" (and "overrides") is an instance of a template (see
// TemplateInstance). Every error names the file, the object path and the field.

#include "platform/reflect/ReadContext.h"

#include <filesystem>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class ResourceStore;
class Scene;
class Transform;
class TypeRegistry;

// A setting replaced before the scene's components are made: OBJECT_PATH/COMPONENT.FIELD=VALUE.
struct SceneOverride {
    std::string objectPath;
    std::string component;
    std::string field;
    JsonNode value;

    // Parses "Room/Board/PopulateGrid.vantrelUrl=https://..."; VALUE is JSON when it parses as JSON,
    // else a plain string. Throws SceneFileError on a malformed text.
    static SceneOverride Parse(const std::string& text);
};

class SceneLoader {
public:
    SceneLoader(const TypeRegistry& registry, ResourceStore* resources);

    // Loads a scene file into `scene`, awakens it and raises the scene-loaded notification.
    void LoadFile(Scene& scene, const std::filesystem::path& file, const std::vector<SceneOverride>& overrides = {}) const;
    void LoadJson(Scene& scene, const JsonNode& document, const std::string& fileLabel,
                  const std::vector<SceneOverride>& overrides = {}) const;
    // Builds one template object (with its children) into `scene`; paths inside are relative to it.
    GameObject& BuildTemplate(Scene& scene, const JsonNode& object, const std::string& fileLabel) const;

    // Reads and parses a scene or template file (nesting limited as for any JSON text); a fault names
    // the file, and for a parse fault the object path and field where the text went wrong.
    static JsonNode ReadJsonFile(const std::filesystem::path& file);

private:
    // An override found in the document: the component entry it changes, or, for a setting inside a
    // template instance, the instance's entry and the address inside the template.
    struct PlacedOverride {
        JsonNode component;
        std::string field;
        JsonNode value;
        std::string instanceAddress;  // OBJECT_PATH/COMPONENT.FIELD inside the instance; empty otherwise
    };

    GameObject& BuildObject(Scene& scene, const JsonNode& object, Transform* parent, const std::string& parentPath,
                            ReadContext& ctx, const std::vector<PlacedOverride>& overrides = {}) const;
    std::vector<PlacedOverride> PlaceOverrides(const JsonNode& document, const std::vector<SceneOverride>& overrides) const;
    void ReadLayerNames(const JsonNode& layers, const std::string& fileLabel) const;

    const TypeRegistry& registry_;
    ResourceStore* resources_;
};

} // namespace eng
