/*
 * Checks how affine transforms are built, composed, inverted and applied to points. A shared table
 * pairs a recipe for a transform with one point and its expected image. One test maps the point
 * forward and another maps the image back through the inverse, so a row added to the table has to
 * be invertible. The other tests build their own transforms for quarter turns, singular matrices,
 * anchored rotation, vectors, integer points, coefficient order, equality and text.
 */
#include "lumo/geom/AffineTransform.h"

#include "lumo/core/Exceptions.h"
#include "lumo/geom/Point.h"
#include "lumo/geom/Point2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

using lumo::geom::AffineTransform;
using lumo::geom::Point2D;

namespace {

constexpr double pi = std::numbers::pi;

struct MapCase {
    const char* name;
    // A function rather than a finished transform, so each test builds its own fresh copy while it
    // runs.
    std::function<AffineTransform()> build;
    double x, y;
    double expectedX, expectedY;
};

// (1, 1) is first scaled to (2, 3) and then moved by (3, 4), which gives (5, 7).
AffineTransform translatedThenScaled()
{
    AffineTransform t;
    t.translate(3, 4);
    t.scale(2, 3);
    return t;
}

// The same two calls swapped: (1, 1) moves to (4, 5) and is then scaled to (8, 15).
AffineTransform scaledThenTranslated()
{
    AffineTransform t;
    t.scale(2, 3);
    t.translate(3, 4);
    return t;
}

// (2, 1) lies at (1, 0) from the anchor (1, 1). The quarter turn makes that (0, 1), so the point
// becomes (1, 2), and the earlier translation then carries it to (11, 2).
AffineTransform rotatedAboutAnchor()
{
    AffineTransform t;
    t.translate(10, 0);
    t.rotate(pi / 2, 1, 1);
    return t;
}

// Both results use the original coordinates: (2, 2) gives x = 2 + 1 * 2 = 4 and y = 2 + 0.5 * 2 =
// 3. Using the new x for y would give 4.
AffineTransform sheared()
{
    AffineTransform t;
    t.shear(1, 0.5);
    return t;
}

// The argument acts before the scale: (1, 1) moves to (11, 1) and doubles to (22, 2).
AffineTransform concatenated()
{
    auto t = AffineTransform::getScaleInstance(2, 2);
    t.concatenate(AffineTransform::getTranslateInstance(10, 0));
    return t;
}

// The argument acts after the scale: (1, 1) doubles to (2, 2) and moves to (12, 2).
AffineTransform preConcatenated()
{
    auto t = AffineTransform::getScaleInstance(2, 2);
    t.preConcatenate(AffineTransform::getTranslateInstance(10, 0));
    return t;
}

// Operations apply in user space: the last one named acts on the point first.
const MapCase mapCases[] = {
    {"identity", [] { return AffineTransform(); }, 3, 4, 3, 4},
    {"translate then scale", translatedThenScaled, 1, 1, 5, 7},
    {"scale then translate", scaledThenTranslated, 1, 1, 8, 15},
    {"quarter turn", [] { return AffineTransform::getRotateInstance(pi / 2); }, 1, 0, 0, 1},
    {"half turn about (5,5)", [] { return AffineTransform::getRotateInstance(pi, 5, 5); }, 0, 0, 10, 10},
    {"rotate about anchor", rotatedAboutAnchor, 2, 1, 11, 2},
    {"shear x", [] { return AffineTransform::getShearInstance(2, 0); }, 1, 1, 3, 1},
    {"shear both", sheared, 2, 2, 4, 3},
    {"concatenate: other first", concatenated, 1, 1, 22, 2},
    {"preConcatenate: other last", preConcatenated, 1, 1, 12, 2},
    {"coefficients", [] { return AffineTransform(1, 2, 3, 4, 5, 6); }, 1, 1, 9, 12},
};

TEST(AffineTransform, MapsPointsInCompositionOrder)
{
    for (const auto& c : mapCases) {
        const auto t = c.build();
        Point2D::Double p(c.x, c.y);
        // Source and destination are one object, so both coordinates have to be read before either
        // is written.
        t.transform(p, p); // in place
        EXPECT_NEAR(p.x, c.expectedX, 1e-12) << c.name;
        EXPECT_NEAR(p.y, c.expectedY, 1e-12) << c.name;
    }
}

TEST(AffineTransform, InverseMapsBack)
{
    for (const auto& c : mapCases) {
        const auto t = c.build();
        const auto inverse = t.createInverse();
        Point2D::Double p(c.expectedX, c.expectedY);
        inverse.transform(p, p);
        EXPECT_NEAR(p.x, c.x, 1e-12) << c.name;
        EXPECT_NEAR(p.y, c.y, 1e-12) << c.name;

        // One point cannot pin down six coefficients, so the product with the inverse is also
        // compared with the identity.
        auto product = t;
        product.concatenate(inverse);
        const double got[] = {product.m00, product.m10, product.m01, product.m11, product.m02, product.m12};
        const double identity[] = {1, 0, 0, 1, 0, 0};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got[k], identity[k], 1e-12) << c.name << " coefficient " << k;
    }
}

TEST(AffineTransform, QuarterTurnsAreExact)
{
    // A rounded pi makes std::sin(pi) about 1.2e-16 instead of 0, so unadjusted sine and cosine
    // values would fail these exact comparisons.
    for (const double theta : {pi / 2, pi, 3 * pi / 2, -pi / 2}) {
        const auto t = AffineTransform::getRotateInstance(theta);
        for (const double v : {t.m00, t.m10, t.m01, t.m11})
            EXPECT_TRUE(v == 0.0 || v == 1.0 || v == -1.0) << theta << ": " << t.toString();
    }
}

TEST(AffineTransform, SingularTransformCannotBeInverted)
{
    // The determinants are 0 * 1 = 0, 1 * 4 - 2 * 2 = 0 and infinity, so a test for zero alone
    // would let the third one through.
    const AffineTransform singular[] = {AffineTransform::getScaleInstance(0, 1), AffineTransform(1, 2, 2, 4, 0, 0),
                                        AffineTransform::getScaleInstance(std::numeric_limits<double>::infinity(), 1)};
    // Taken by value because invert works in place and the array is const.
    for (auto t : singular) {
        const auto before = t;
        EXPECT_THROW(t.createInverse(), lumo::core::IllegalStateException) << t.toString();
        EXPECT_THROW(t.invert(), lumo::core::IllegalStateException);
        EXPECT_EQ(t, before) << "left unchanged";
    }
    lumo::geom::Point p(1, 1);
    EXPECT_THROW(AffineTransform::getScaleInstance(0, 0).inverseTransform(p, p), lumo::core::IllegalStateException);
}

TEST(AffineTransform, SetToRotationAboutAnchorKeepsAnchor)
{
    AffineTransform t;
    t.setToRotation(0.7, 3, -2);
    Point2D::Double anchor(3, -2);
    t.transform(anchor, anchor);
    EXPECT_NEAR(anchor.x, 3, 1e-12);
    EXPECT_NEAR(anchor.y, -2, 1e-12);

    // The same rotation spelled out as three steps: the last call moves the anchor to the origin,
    // then comes the turn, then the move back. Only the translation coefficients are compared, as
    // they are what the anchor changes.
    AffineTransform composed = AffineTransform::getTranslateInstance(3, -2);
    composed.rotate(0.7);
    composed.translate(-3, 2);
    EXPECT_NEAR(t.m02, composed.m02, 1e-12);
    EXPECT_NEAR(t.m12, composed.m12, 1e-12);
}

TEST(AffineTransform, DeltaTransformIgnoresTranslation)
{
    auto t = AffineTransform::getTranslateInstance(100, 100);
    t.scale(2, 3);
    Point2D::Double d(1, 1);
    // A vector has no position: (1, 1) becomes (2, 3), without the 100 that a point would gain.
    t.deltaTransform(d, d);
    EXPECT_EQ(d.x, 2);
    EXPECT_EQ(d.y, 3);
}

TEST(AffineTransform, IntegerPointTakesTruncatedResult)
{
    lumo::geom::Point p(1, 1);
    // Truncation goes toward zero, so -2.6 becomes -2, where floor would give -3.
    AffineTransform::getScaleInstance(2.6, -2.6).transform(p, p);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, -2);
}

TEST(AffineTransform, SettersAndGetters)
{
    // Arguments run column by column: m00, m10, m01, m11, m02, m12. The determinant is therefore 1
    // * 4 - 3 * 2 = -2.
    AffineTransform t(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(t.getScaleX(), 1);
    EXPECT_EQ(t.getShearY(), 2);
    EXPECT_EQ(t.getShearX(), 3);
    EXPECT_EQ(t.getScaleY(), 4);
    EXPECT_EQ(t.getTranslateX(), 5);
    EXPECT_EQ(t.getTranslateY(), 6);
    EXPECT_EQ(t.getDeterminant(), -2);
    EXPECT_FALSE(t.isIdentity());

    t.setToIdentity();
    EXPECT_TRUE(t.isIdentity());
    t.setToTranslation(7, 8);
    EXPECT_EQ(t, AffineTransform(1, 0, 0, 1, 7, 8));
    t.setToScale(2, 3);
    EXPECT_EQ(t, AffineTransform(2, 0, 0, 3, 0, 0));
    // The x shear lands in the third argument (m01) and the y shear in the second (m10).
    t.setToShear(0.5, 0.25);
    EXPECT_EQ(t, AffineTransform(1, 0.25, 0.5, 1, 0, 0));
    t.setTransform(6, 5, 4, 3, 2, 1);
    EXPECT_EQ(t, AffineTransform(6, 5, 4, 3, 2, 1));
}

TEST(AffineTransform, EqualityHashAndText)
{
    const AffineTransform zero(1, 0, 0, 1, 0, 0);
    // Negative zeros compare equal to positive ones although their bits differ, so the hash has to
    // treat them alike.
    const AffineTransform negativeZero(1, -0.0, -0.0, 1, -0.0, 0);
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(zero.hashCode(), negativeZero.hashCode());
    EXPECT_NE(zero, AffineTransform(1, 0, 0, 1, 0, 1e-300));

    EXPECT_EQ(AffineTransform().toString(), "AffineTransform[[1.0, 0.0, 0.0], [0.0, 1.0, 0.0]]");
    // Text runs row by row, unlike the constructor, so the second argument, 2, opens the second
    // row.
    EXPECT_EQ(AffineTransform(0.5, 2, -3, 1, 10.25, -7).toString(),
              "AffineTransform[[0.5, -3.0, 10.25], [2.0, 1.0, -7.0]]");
}

} // namespace
