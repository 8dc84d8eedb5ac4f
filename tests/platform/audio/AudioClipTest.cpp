// Clips from files: the shipped sounds by name through the resource store, FLAC and Ogg files, and
// clip fields in scene files (written by name, refused with the place named when they do not load).

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneDump.h"
#include "platform/reflect/SceneLoader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>

namespace {

using namespace eng;

// Writes one second of a 440 Hz tone in `format` at 44.1 kHz.
void WriteTone(const std::filesystem::path& path, int format, int channels = 2) {
    // For writing, libsndfile reads rate, channel count and format from this struct, so they have
    // to be set before the open.
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed ASSERT in a helper leaves the helper, not the test that called it, so the test is
    // marked failed but carries on. There is no handle to ask yet, hence sf_strerror(nullptr).
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(44100 * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Samples are interleaved, so the integer division gives each channel of a frame the same
        // phase: with 2 channels, samples 6 and 7 both belong to frame 3.
        const auto frame = static_cast<float>(i / static_cast<std::size_t>(channels));
        samples[i] = 0.5f * std::sin(frame * 2.0f * 3.14159265f * 440.0f / 44100.0f);
    }
    // The count is in frames, not samples. Passing samples.size() would read past the buffer as
    // soon as there is more than one channel.
    sf_writef_float(file, samples.data(), 44100);
    sf_close(file);
}

TEST(AudioClip, ShippedSoundsLoadByName) {
    ResourceStore store(ResourceStore::DefaultAssetsRoot());
    for (const char* name : {"SlowTime", "SpeedupTime", "Click", "ButtonDown", "ButtonUp", "DrawerOpen", "DrawerClose", "LeverClick"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto clip = AudioClip::FromStore(store, name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->GetName(), name);
        EXPECT_EQ(clip->GetChannels(), 1);
        EXPECT_EQ(clip->GetFrequency(), 22050);
        EXPECT_GT(clip->GetLength(), 0.02f);
        EXPECT_LT(clip->GetLength(), 1.5f);  // effects, not music
        // Compares the handles, not the sound data: a second request for the same name has to give
        // back the very same clip object.
        EXPECT_EQ(AudioClip::FromStore(store, name, error), clip) << "loaded once, then shared";
    }
    std::string error;
    auto slow = AudioClip::FromStore(store, "SlowTime", error);
    // A tolerance of 0.1 ms is about two frames at 22050 Hz, so a clip cut or padded by more than
    // that fails.
    EXPECT_NEAR(slow->GetLength(), 1.2f, 1e-4f);
}

TEST(AudioClip, FlacAndOggFilesLoad) {
    testing_support::TempDir dir;
    // Names are looked up below the root's "sounds" directory, so the files go there and are asked
    // for without directory or extension.
    std::filesystem::create_directories(dir.Path() / "sounds");
    WriteTone(dir.Path() / "sounds" / "ToneFlac.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    WriteTone(dir.Path() / "sounds" / "ToneOgg.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    ResourceStore store(dir.Path());
    for (const char* name : {"ToneFlac", "ToneOgg"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto clip = AudioClip::FromStore(store, name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->GetChannels(), 2);
        EXPECT_EQ(clip->GetFrequency(), 44100);
        EXPECT_NEAR(clip->GetLength(), 1.0f, 1e-3f);
        float peak = 0.0f;
        for (float s : clip->GetData()) peak = std::max(peak, std::abs(s));
        // Full scale is 1.0, so samples left as raw 16-bit values would fail by far. The margin
        // allows for Vorbis being lossy.
        EXPECT_NEAR(peak, 0.5f, 0.05f);
    }
}

TEST(AudioClip, FilesThatAreNoSoundsAreRefused) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "sounds");
    { std::ofstream(dir.Path() / "sounds" / "Text.wav") << "not a sound at all"; }
    // A well-formed WAV file, so what gets it refused is its six channels and not its contents.
    WriteTone(dir.Path() / "sounds" / "Surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6);
    // A good sound one level above "sounds": "../Outside" would reach it if the name were simply
    // joined to the path, so its refusal must come from the name check.
    WriteTone(dir.Path() / "Outside.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ResourceStore store(dir.Path());
    struct Case {
        const char* name;
        // A part of the error text that must appear; the rest of the message may change freely.
        const char* reason;
    } const cases[] = {
        {"Text", "Text.wav"},
        {"Surround", "6 channels"},
        {"Missing", "no sound \"Missing\" (.wav, .flac or .ogg)"},
        {"../Outside", "not an asset name"},
        {"", "no sound \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Failure shows as an empty clip with the reason in `error`; these cases expect no
        // exception.
        EXPECT_FALSE(AudioClip::FromStore(store, c.name, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Loads a scene with one speaker whose Clip field holds whatever JSON the test passes in, so good
// names and values of the wrong kind take the same path through the loader.
class ClipFieldTest : public testing::Test {
protected:
    // The registry is global, so registering once for the whole suite is enough. The loader needs
    // it to turn the text "AudioSource" into a component.
    static void SetUpTestSuite() { RegisterAudioTypes(TypeRegistry::Global()); }

    void Load(Scene& scene, const std::string& clipJson) {
        // clipJson is pasted in as raw JSON: a string has to bring its own quotes, while 42
        // arrives as a number.
        std::string text = R"({"name": "room", "objects": [{"name": "Room", "children": [{"name": "Speaker", "components": [
            {"type": "AudioSource", "Clip": )" + clipJson + R"(, "Volume": 0.5}]}]}]})";
        auto parsed = JsonNode::Parse(text);
        ASSERT_TRUE(parsed.Error.empty()) << parsed.Error;
        // "room.json" is just the label that errors begin with; the scene comes from the parsed
        // text above. A field that does not load leaves here as a SceneFileError.
        SceneLoader(TypeRegistry::Global(), &store).LoadJson(scene, parsed.Root, "room.json");
    }

    // A fixture member outlives the scenes that the test bodies declare, so the pointer handed to
    // the loader stays valid while they exist.
    ResourceStore store{ResourceStore::DefaultAssetsRoot()};
};

TEST_F(ClipFieldTest, ClipIsReadAndWrittenByName) {
    Scene scene;
    Load(scene, "\"Click\"");
    auto* source = scene.FindByPath("Room/Speaker")->GetComponent<AudioSource>();
    ASSERT_TRUE(source && source->Clip);
    EXPECT_EQ(source->Clip->GetName(), "Click");
    const std::string dump = DumpScene(scene, TypeRegistry::Global()).Dump();
    // The search text has no space after the colon, so it relies on Dump() writing compact JSON.
    EXPECT_NE(dump.find("\"Clip\":\"Click\""), std::string::npos) << dump;
}

TEST_F(ClipFieldTest, ClipThatDoesNotLoadNamesFileObjectAndField) {
    // An unknown name, a path in place of a name, and a value that is no string at all.
    for (const char* clip : {"\"NoSuchSound\"", "\"../scenes/command-room\"", "42"}) {
        SCOPED_TRACE(clip);
        Scene scene;
        try {
            Load(scene, clip);
            ADD_FAILURE() << "loaded";
        } catch (const SceneFileError& e) {
            // rfind with position 0 can match at the very start alone, which makes this a "starts
            // with" check: file, object path, then component and field.
            EXPECT_EQ(std::string(e.what()).rfind("room.json: Room/Speaker: AudioSource.Clip: ", 0), 0u) << e.what();
        }
        EXPECT_EQ(scene.FindByPath("Room/Speaker"), nullptr) << "nothing half-built is left";
    }
}

} // namespace
