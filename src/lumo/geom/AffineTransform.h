#pragma once

#include <cstdint>
#include <string>

namespace lumo::geom {

class Point2D;

// A 2-D affine transform as a plain value: x' = m00·x + m01·y + m02, y' = m10·x + m11·y + m12. The render's
// current transform and the visual objects' rotation, scale and shear use it; nothing here allocates.
// Operations named after a kind of transform (translate, scale, rotate, shear) and concatenate apply the new
// transform first, in user space: this = this × other. preConcatenate applies it last.
class AffineTransform {
public:
    double m00 = 1.0;
    double m10 = 0.0;
    double m01 = 0.0;
    double m11 = 1.0;
    double m02 = 0.0;
    double m12 = 0.0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double m00, double m10, double m01, double m11, double m02, double m12)
        : m00(m00), m10(m10), m01(m01), m11(m11), m02(m02), m12(m12)
    {}

    static AffineTransform getTranslateInstance(double tx, double ty);
    static AffineTransform getScaleInstance(double sx, double sy);
    // Angles in radians; positive angles turn the x axis toward the y axis (clockwise on a screen).
    static AffineTransform getRotateInstance(double theta);
    static AffineTransform getRotateInstance(double theta, double anchorX, double anchorY);
    static AffineTransform getShearInstance(double shx, double shy);

    double getScaleX() const { return m00; }
    double getScaleY() const { return m11; }
    double getShearX() const { return m01; }
    double getShearY() const { return m10; }
    double getTranslateX() const { return m02; }
    double getTranslateY() const { return m12; }
    double getDeterminant() const { return m00 * m11 - m01 * m10; }
    bool isIdentity() const;

    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double theta);
    void rotate(double theta, double anchorX, double anchorY);
    void shear(double shx, double shy);

    void setToIdentity();
    void setToTranslation(double tx, double ty);
    void setToScale(double sx, double sy);
    void setToRotation(double theta);
    void setToRotation(double theta, double anchorX, double anchorY);
    void setToShear(double shx, double shy);
    void setTransform(const AffineTransform& other) { *this = other; }
    void setTransform(double m00, double m10, double m01, double m11, double m02, double m12);

    // this = this × other: other is applied first.
    void concatenate(const AffineTransform& other);
    // this = other × this: other is applied last.
    void preConcatenate(const AffineTransform& other);

    // A transform whose determinant is 0 (or not finite) cannot be inverted: core::IllegalStateException,
    // and this transform is left unchanged.
    AffineTransform createInverse() const;
    void invert();

    // dst may be src. The inverse form fails like createInverse.
    void transform(const Point2D& src, Point2D& dst) const;
    void inverseTransform(const Point2D& src, Point2D& dst) const;
    // Without the translation: for directions and distances.
    void deltaTransform(const Point2D& src, Point2D& dst) const;

    // Exact equality of the six coefficients (so -0.0 equals 0.0, and NaN equals nothing).
    bool operator==(const AffineTransform& other) const = default;

    std::int32_t hashCode() const;

    // "AffineTransform[[m00, m01, m02], [m10, m11, m12]]", each value in its shortest exact decimal form.
    std::string toString() const;
};

} // namespace lumo::geom
