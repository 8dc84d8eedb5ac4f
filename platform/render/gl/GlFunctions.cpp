/*
 * Fills the function table by expanding the shared list into one lookup and null check per entry.
 */
#include "platform/render/gl/GlFunctions.h"

namespace eng::gl {

bool Functions::Load(Loader loader, std::string& error) {
// Enable is looked up as "glEnable"; the first failure returns, leaving later entries unfilled.
#define ENG_GL_LOAD(type, name)                                                       \
    name = reinterpret_cast<type>(loader("gl" #name));                                \
    if (!name) {                                                                      \
        error = "the OpenGL driver has no gl" #name;                                  \
        return false;                                                                 \
    }
    ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
    return true;
}

} // namespace eng::gl
