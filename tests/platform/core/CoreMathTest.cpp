/*
 * Checks the engine's rotations, matrices, angle helpers and text helpers against fixed expected
 * values. Vector results go through a shared helper that compares each component within a
 * tolerance, while rotations are mostly compared by the angle between them in degrees. Exact
 * comparison is kept for text and for results that must hit their target precisely. The tests
 * share no state, so they can run in any order.
 */
#include "platform/core/Mat4.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quat.h"
#include "platform/core/Strings.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Uses EXPECT, not ASSERT, so one wrong component does not hide the other two. Failures are
// reported at these lines, not at the caller's.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(Quat, LeftHandedAxesAndEulerOrder) {
    // Turning 90 degrees about y takes forward to right; about x takes forward to down.
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down());
    ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up());
    // z applies first, then x, then y.
    Quat composed = Quat::Euler(0, 30, 0) * Quat::Euler(20, 0, 0) * Quat::Euler(0, 0, 10);
    // In a product the right-hand factor acts on the vector first, so the z turn stands last in
    // the expression.
    EXPECT_NEAR(Quat::Angle(composed, Quat::Euler(20, 30, 10)), 0.0f, 1e-3f);
}

TEST(Quat, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},   {{-10, 0, 0}, {350, 0, 0}},   {{0, -90, 0}, {0, 270, 0}},
        {{45, 200, -30}, {45, 200, 330}}, {{0, 0, 0}, {0, 0, 0}},     {{89, 10, 0}, {89, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // The tolerance is wider than the default because an x angle near 90, such as 89, turns
        // small rounding errors into larger angle errors. Negative angles come back with 360
        // added: -10 reads as 350.
        ExpectNear(Quat::Euler(c.in).EulerAngles(), c.out, 2e-2f);
    }
}

TEST(Quat, LookFromToSlerpAndRotateTowards) {
    ExpectNear(Quat::LookRotation(Vec3::Right()) * Vec3::Forward(), Vec3::Right());
    ExpectNear(Quat::LookRotation({0, 0, 1}, {0, 1, 0}) * Vec3::Up(), Vec3::Up());
    ExpectNear(Quat::FromToRotation(Vec3::Forward(), {0, 0.6f, 0.8f}) * Vec3::Forward(), {0, 0.6f, 0.8f});
    // Opposite directions have a zero cross product and so give no turning axis; some
    // perpendicular one has to be chosen.
    ExpectNear(Quat::FromToRotation(Vec3::Forward(), Vec3::Back()) * Vec3::Forward(), Vec3::Back());
    Quat a = Quat::Identity();
    Quat b = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, b, 0.5f)), 45.0f, 1e-2f);
    EXPECT_NEAR(Quat::Angle(a, Quat::RotateTowards(a, b, 10.0f)), 10.0f, 1e-2f);
    // The two are 90 degrees apart, so a step of 200 must stop at the target itself, hence the
    // exact comparison.
    EXPECT_EQ(Quat::RotateTowards(a, b, 200.0f), b);
    ExpectNear(Quat::Inverse(b) * (b * Vec3{1, 2, 3}), {1, 2, 3});
}

TEST(Mat4, TrsInverseAndPoints) {
    Mat4 trs = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
    // Scale, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to (2, 0, 0) and
    // moves to (3, 2, 3).
    ExpectNear(trs.MultiplyPoint3x4(Vec3::Forward()), {3, 2, 3});
    ExpectNear(trs.Inverse().MultiplyPoint3x4({3, 2, 3}), Vec3::Forward());
    // A direction is scaled and turned but not moved.
    ExpectNear(trs.MultiplyVector(Vec3::Forward()), {2, 0, 0});
}

TEST(Mathf, AnglesAndRoundingHalfEven) {
    // The shorter way round with its sign: 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // 350 plus half of 20 is 360; the result is not wrapped to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    // Ties go to the even neighbour, so 0.5 and 2.5 go down while 1.5 goes up.
    EXPECT_FLOAT_EQ(Mathf::RoundHalfEven(0.5f), 0);
    EXPECT_FLOAT_EQ(Mathf::RoundHalfEven(1.5f), 2);
    EXPECT_FLOAT_EQ(Mathf::RoundHalfEven(2.5f), 2);
    EXPECT_FLOAT_EQ(Mathf::RoundToDecimals(0.0004f, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::RoundToDecimals(0.0006f, 3), 0.001f);
    ExpectNear(Vec3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
    ExpectNear(Vec3::LerpAngles({350, 0, 0}, {10, 0, 0}, 0.5f), {360, 0, 0});
}

TEST(Strings, FloatTextAndCase) {
    EXPECT_EQ(Strings::FloatToString(2.5f), "2.5");
    EXPECT_EQ(Strings::FloatToString(0.1f), "0.1");
    EXPECT_EQ(Strings::FloatToString(5.013889f), "5.013889");
    // Ü is outside ASCII and keeps its case.
    EXPECT_EQ(Strings::ToLowerAscii("OpenVR Ü"), "openvr Ü");
    EXPECT_EQ(Strings::EncodeQueryComponent("media & games PC"), "media%20%26%20games%20PC");
    EXPECT_EQ(Strings::EncodeQueryComponent("a-Z_0.9~"), "a-Z_0.9~");
    // Encoding works on bytes: Ü is C3 9C in UTF-8 and becomes two escapes.
    EXPECT_EQ(Strings::EncodeQueryComponent("Ü=+/?#%"), "%C3%9C%3D%2B%2F%3F%23%25");
}
