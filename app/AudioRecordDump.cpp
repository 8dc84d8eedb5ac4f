/*
 * Builds a JSON tree from the records the silent audio device kept: one object for each play, in
 * the order the device lists them, set beside its name, clock and listener position. Every number
 * goes through Rounded on its way into the tree.
 */
#include "app/AudioRecordDump.h"

#include "platform/audio/null/NullAudioBackend.h"

#include <cmath>

namespace {

// Rounds to six decimals by scaling up and back: 0.12345678 becomes 123456.78, then 123457, then
// 0.123457.
eng::JsonNode Rounded(double value) { return eng::JsonNode::Number(std::round(value * 1e6) / 1e6); }

eng::JsonNode RoundedVec3(eng::Vec3 v) {
    eng::JsonNode out = eng::JsonNode::Array();
    out.Append(Rounded(v.x)).Append(Rounded(v.y)).Append(Rounded(v.z));
    return out;
}

// A time that may not have come: null until it has.
eng::JsonNode OptionalTime(const std::optional<double>& time) { return time ? Rounded(*time) : eng::JsonNode::Null(); }

// An end time that has not come is written as null, not left out, so each play has the same keys.
eng::JsonNode DumpPlay(const eng::AudioPlayRecord& record) {
    eng::JsonNode out = eng::JsonNode::Object();
    out.Set("clip", eng::JsonNode::String(record.Clip))
        .Set("clipTime", Rounded(record.ClipTime))
        .Set("start", Rounded(record.StartTime))
        .Set("scheduledEnd", OptionalTime(record.ScheduledEndTime))
        .Set("end", OptionalTime(record.EndTime))
        .Set("pitch", Rounded(record.Settings.Pitch))
        .Set("volume", Rounded(record.Settings.Volume))
        .Set("spatialBlend", Rounded(record.Settings.SpatialBlend))
        .Set("loop", eng::JsonNode::Bool(record.Settings.Loop))
        .Set("position", RoundedVec3(record.Settings.Position));
    return out;
}

} // namespace

eng::JsonNode DumpAudioRecord(const eng::NullAudioBackend& device) {
    eng::JsonNode played = eng::JsonNode::Array();
    for (const eng::AudioPlayRecord& record : device.GetRecords()) played.Append(DumpPlay(record));
    eng::JsonNode listener = eng::JsonNode::Object();
    listener.Set("position", RoundedVec3(device.GetListenerPosition()));
    eng::JsonNode out = eng::JsonNode::Object();
    // The listener and the list of plays are moved in, as neither local is used again.
    out.Set("device", eng::JsonNode::String(device.GetName()))
        .Set("clock", Rounded(device.GetDspTime()))
        .Set("listener", std::move(listener))
        .Set("played", std::move(played));
    return out;
}
