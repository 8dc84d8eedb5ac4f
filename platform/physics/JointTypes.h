#pragma once
// The small value types that joints are set up with: motion modes per axis, limits, springs, drives
// and motors. Angles are in degrees, distances in metres, forces in newtons.

#include "platform/reflect/FieldCodec.h"

#include <limits>

namespace eng {

// How a joint treats one of its six axes.
enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

// Which drives turn a configurable joint: the x and yz angular drives, or the one slerp drive.
enum class RotationDriveMode { XYAndZ = 0, Slerp = 1 };

// A limit of travel (metres for the linear limit, degrees for angular ones) and how much a body
// bounces off it (0..1).
struct SoftJointLimit {
    float Limit = 0.0f;
    float Bounciness = 0.0f;
    bool operator==(const SoftJointLimit&) const = default;
};

// Makes a limit soft: past the limit the body is pulled back by this spring instead of stopped dead.
// A spring of 0 keeps the limit hard.
struct SoftJointLimitSpring {
    float Spring = 0.0f;   // N/m (N·m/rad for angular limits)
    float Damper = 0.0f;   // N·s/m
    bool operator==(const SoftJointLimitSpring&) const = default;
};

// A spring-damper that pulls a joint axis towards its target, with a cap on the force it exerts.
struct JointDrive {
    float PositionSpring = 0.0f;
    float PositionDamper = 0.0f;
    float MaximumForce = std::numeric_limits<float>::max();
    bool operator==(const JointDrive&) const = default;
};

// The hinge's range of rotation, degrees relative to its rest angle, and how much the hinge bounces
// off either end (0: it stops there, 1: it comes back as fast as it arrived).
struct JointLimits {
    float Min = 0.0f;
    float Max = 0.0f;
    float Bounciness = 0.0f;
    bool operator==(const JointLimits&) const = default;
};

// The hinge's spring: pulls towards TargetPosition (degrees).
struct JointSpring {
    float Spring = 0.0f;
    float Damper = 0.0f;
    float TargetPosition = 0.0f;
    bool operator==(const JointSpring&) const = default;
};

// The hinge's motor: turns at TargetVelocity (degrees per second) with at most Force (N·m). With
// FreeSpin the motor only accelerates, never brakes.
struct JointMotor {
    float TargetVelocity = 0.0f;
    float Force = 0.0f;
    bool FreeSpin = false;
    bool operator==(const JointMotor&) const = default;
};

// In files each of these is an object of its member names, e.g. {"PositionSpring": 3000,
// "PositionDamper": 5}; members left out keep their value.
template <> struct FieldCodec<SoftJointLimit> {
    static void Read(const Json& j, SoftJointLimit& v, ReadContext& ctx);
    static Json Write(const SoftJointLimit& v, const WriteContext& ctx);
    static void Copy(const SoftJointLimit& s, SoftJointLimit& d, const RefRemap&) { d = s; }
};
template <> struct FieldCodec<SoftJointLimitSpring> {
    static void Read(const Json& j, SoftJointLimitSpring& v, ReadContext& ctx);
    static Json Write(const SoftJointLimitSpring& v, const WriteContext& ctx);
    static void Copy(const SoftJointLimitSpring& s, SoftJointLimitSpring& d, const RefRemap&) { d = s; }
};
template <> struct FieldCodec<JointDrive> {
    static void Read(const Json& j, JointDrive& v, ReadContext& ctx);
    static Json Write(const JointDrive& v, const WriteContext& ctx);
    static void Copy(const JointDrive& s, JointDrive& d, const RefRemap&) { d = s; }
};
template <> struct FieldCodec<JointLimits> {
    static void Read(const Json& j, JointLimits& v, ReadContext& ctx);
    static Json Write(const JointLimits& v, const WriteContext& ctx);
    static void Copy(const JointLimits& s, JointLimits& d, const RefRemap&) { d = s; }
};
template <> struct FieldCodec<JointSpring> {
    static void Read(const Json& j, JointSpring& v, ReadContext& ctx);
    static Json Write(const JointSpring& v, const WriteContext& ctx);
    static void Copy(const JointSpring& s, JointSpring& d, const RefRemap&) { d = s; }
};
template <> struct FieldCodec<JointMotor> {
    static void Read(const Json& j, JointMotor& v, ReadContext& ctx);
    static Json Write(const JointMotor& v, const WriteContext& ctx);
    static void Copy(const JointMotor& s, JointMotor& d, const RefRemap&) { d = s; }
};

} // namespace eng
