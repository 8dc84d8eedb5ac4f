#pragma once
// The small value types that joints are set up with: motion modes per axis, limits, springs, drives
// and motors. Angles are in degrees, distances in metres, forces in newtons. In files each struct is
// an object of its member names, e.g. {"PositionSpring": 3000, "PositionDamper": 5}; members left out
// keep their value.

#include "platform/reflect/StructBuilder.h"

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
    static void Reflect(StructBuilder<SoftJointLimit>& s);
};

// Makes a limit soft: past the limit the body is pulled back by this spring instead of stopped dead.
// A spring of 0 keeps the limit hard.
struct SoftJointLimitSpring {
    float Spring = 0.0f;   // N/m (N·m/rad for angular limits)
    float Damper = 0.0f;   // N·s/m
    bool operator==(const SoftJointLimitSpring&) const = default;
    static void Reflect(StructBuilder<SoftJointLimitSpring>& s);
};

// A spring-damper that pulls a joint axis towards its target, with a cap on the force it exerts.
struct JointDrive {
    float PositionSpring = 0.0f;
    float PositionDamper = 0.0f;
    float MaximumForce = std::numeric_limits<float>::max();
    bool operator==(const JointDrive&) const = default;
    static void Reflect(StructBuilder<JointDrive>& s);
};

// The hinge's range of rotation, degrees relative to its rest angle, and how much the hinge bounces
// off either end (0: it stops there, 1: it comes back as fast as it arrived).
struct JointLimits {
    float Min = 0.0f;
    float Max = 0.0f;
    float Bounciness = 0.0f;
    bool operator==(const JointLimits&) const = default;
    static void Reflect(StructBuilder<JointLimits>& s);
};

// The hinge's spring: pulls towards TargetPosition (degrees).
struct JointSpring {
    float Spring = 0.0f;
    float Damper = 0.0f;
    float TargetPosition = 0.0f;
    bool operator==(const JointSpring&) const = default;
    static void Reflect(StructBuilder<JointSpring>& s);
};

// The hinge's motor: turns at TargetVelocity (degrees per second) with at most Force (N·m). With
// FreeSpin the motor only accelerates, never brakes.
struct JointMotor {
    float TargetVelocity = 0.0f;
    float Force = 0.0f;
    bool FreeSpin = false;
    bool operator==(const JointMotor&) const = default;
    static void Reflect(StructBuilder<JointMotor>& s);
};

} // namespace eng
