/*
 * Builds, combines, inverts and applies transforms held as six coefficients. Rotation and shear
 * build a separate transform and go through concatenate, while translate and scale update just the
 * coefficients they affect. Rotations take their sine and cosine from sinCos, so all of them share
 * its exact quarter turns. Inversion has one implementation, createInverse, whose determinant
 * check therefore also guards invert and inverseTransform.
 */
#include "lumo/geom/AffineTransform.h"

#include "lumo/core/Exceptions.h"
#include "lumo/geom/Point2D.h"
#include "lumo/util/Numeric.h"

#include <bit>
#include <cmath>

namespace lumo::geom {

namespace {

// Quarter turns come out exact, so that rotating a pixel grid by 90 degrees keeps it on whole pixels.
void sinCos(double theta, double& sin, double& cos)
{
    sin = std::sin(theta);
    cos = std::cos(theta);
    // At a double close to π/2 the library gives a sine of exactly 1.0 but a cosine near 6e-17;
    // that residue is cleared here.
    if (sin == 1.0 || sin == -1.0)
        cos = 0.0;
    else if (cos == 1.0 || cos == -1.0)
        sin = 0.0;
}

// The shortest form, with ".0" added to a whole number so that every entry reads as a double.
std::string number(double value)
{
    std::string text = util::Numeric::shortestText(value);
    if (text.find_first_of(".eni") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

AffineTransform AffineTransform::getTranslateInstance(double tx, double ty)
{
    return AffineTransform(1.0, 0.0, 0.0, 1.0, tx, ty);
}

AffineTransform AffineTransform::getScaleInstance(double sx, double sy)
{
    return AffineTransform(sx, 0.0, 0.0, sy, 0.0, 0.0);
}

AffineTransform AffineTransform::getRotateInstance(double theta)
{
    AffineTransform t;
    t.setToRotation(theta);
    return t;
}

AffineTransform AffineTransform::getRotateInstance(double theta, double anchorX, double anchorY)
{
    AffineTransform t;
    t.setToRotation(theta, anchorX, anchorY);
    return t;
}

AffineTransform AffineTransform::getShearInstance(double shx, double shy)
{
    // The constructor takes the coefficients column by column (m00, m10, m01, m11), so shy comes
    // before shx.
    return AffineTransform(1.0, shy, shx, 1.0, 0.0, 0.0);
}

bool AffineTransform::isIdentity() const
{
    // The comparison has no tolerance: a transform turned and turned back may miss identity by a
    // rounding error.
    return *this == AffineTransform();
}

void AffineTransform::translate(double tx, double ty)
{
    // The offset passes through the existing linear part: under a scale of 2, translate(3, 0) adds
    // 6 to m02.
    m02 = tx * m00 + ty * m01 + m02;
    m12 = tx * m10 + ty * m11 + m12;
}

void AffineTransform::scale(double sx, double sy)
{
    // Scaling multiplies whole columns; m02 and m12 stay, because the new scale acts before the
    // existing translation.
    m00 *= sx;
    m10 *= sx;
    m01 *= sy;
    m11 *= sy;
}

void AffineTransform::rotate(double theta)
{
    concatenate(getRotateInstance(theta));
}

void AffineTransform::rotate(double theta, double anchorX, double anchorY)
{
    concatenate(getRotateInstance(theta, anchorX, anchorY));
}

void AffineTransform::shear(double shx, double shy)
{
    concatenate(getShearInstance(shx, shy));
}

void AffineTransform::setToIdentity()
{
    *this = AffineTransform();
}

void AffineTransform::setToTranslation(double tx, double ty)
{
    *this = getTranslateInstance(tx, ty);
}

void AffineTransform::setToScale(double sx, double sy)
{
    *this = getScaleInstance(sx, sy);
}

void AffineTransform::setToRotation(double theta)
{
    double sin = 0.0;
    double cos = 1.0;
    sinCos(theta, sin, cos);
    *this = AffineTransform(cos, sin, -sin, cos, 0.0, 0.0);
}

void AffineTransform::setToRotation(double theta, double anchorX, double anchorY)
{
    setToRotation(theta);
    // The anchor maps onto itself: translate(anchor) × rotate × translate(-anchor).
    m02 = anchorX * (1.0 - m00) + anchorY * m10;
    // A quarter turn about (10, 0) has m00 = 0 and m10 = 1, giving m02 = 10 and m12 = -10, so (10,
    // 0) maps to itself.
    m12 = anchorY * (1.0 - m00) - anchorX * m10;
}

void AffineTransform::setToShear(double shx, double shy)
{
    *this = getShearInstance(shx, shy);
}

void AffineTransform::setTransform(double m00, double m10, double m01, double m11, double m02, double m12)
{
    *this = AffineTransform(m00, m10, m01, m11, m02, m12);
}

void AffineTransform::concatenate(const AffineTransform& t)
{
    // The old coefficients are needed after the fields start changing: m01 still uses the old m00,
    // for example.
    const AffineTransform a = *this;
    m00 = a.m00 * t.m00 + a.m01 * t.m10;
    m01 = a.m00 * t.m01 + a.m01 * t.m11;
    m02 = a.m00 * t.m02 + a.m01 * t.m12 + a.m02;
    m10 = a.m10 * t.m00 + a.m11 * t.m10;
    m11 = a.m10 * t.m01 + a.m11 * t.m11;
    m12 = a.m10 * t.m02 + a.m11 * t.m12 + a.m12;
}

void AffineTransform::preConcatenate(const AffineTransform& t)
{
    AffineTransform result = t;
    result.concatenate(*this);
    *this = result;
}

AffineTransform AffineTransform::createInverse() const
{
    const double det = getDeterminant();
    // An overflowed or NaN determinant is refused like 0, before any division. For scale 2 and
    // translation (6, 0) the determinant is 4 and the inverse has m02 = -12 / 4 = -3.
    if (det == 0.0 || !std::isfinite(det))
        throw core::IllegalStateException("noninvertible transform: " + toString());
    return AffineTransform(m11 / det, -m10 / det, -m01 / det, m00 / det, (m01 * m12 - m11 * m02) / det,
                           (m10 * m02 - m00 * m12) / det);
}

void AffineTransform::invert()
{
    *this = createInverse();
}

void AffineTransform::transform(const Point2D& src, Point2D& dst) const
{
    // Both coordinates are read before dst is written, which is what allows dst to be src. The
    // result takes the precision of dst: a Point truncates it.
    const double x = src.getX();
    const double y = src.getY();
    dst.move(m00 * x + m01 * y + m02, m10 * x + m11 * y + m12);
}

void AffineTransform::inverseTransform(const Point2D& src, Point2D& dst) const
{
    createInverse().transform(src, dst);
}

void AffineTransform::deltaTransform(const Point2D& src, Point2D& dst) const
{
    const double x = src.getX();
    const double y = src.getY();
    dst.move(m00 * x + m01 * y, m10 * x + m11 * y);
}

std::int32_t AffineTransform::hashCode() const
{
    std::uint64_t h = 0;
    for (double value : {m00, m10, m01, m11, m02, m12}) {
        // + 0.0 folds -0.0 into 0.0, which compare equal.
        h = h * 31 + std::bit_cast<std::uint64_t>(value + 0.0);
    }
    // Small whole values such as 1.0 have all their set bits in the upper half, so that half is
    // folded in before the cut to 32 bits.
    return static_cast<std::int32_t>(h ^ (h >> 32));
}

std::string AffineTransform::toString() const
{
    return "AffineTransform[[" + number(m00) + ", " + number(m01) + ", " + number(m02) + "], [" + number(m10) + ", " +
           number(m11) + ", " + number(m12) + "]]";
}

} // namespace lumo::geom
