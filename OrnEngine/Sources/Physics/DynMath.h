#pragma once

#include <cmath>
#include <cstdint>

// Value types of the physics: row-vector conventions. A matrix holds the local X, Y, Z axes as
// rows, then the translation; a local point p maps to p.x*X + p.y*Y + p.z*Z + T.
namespace Dyn {

struct Vector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector() = default;
    constexpr Vector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vector operator+(const Vector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector operator-(const Vector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector operator-() const { return {-x, -y, -z}; }
    Vector operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector& operator+=(const Vector& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector& operator-=(const Vector& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector& o) const { return x == o.x && y == o.y && z == o.z; }

    float Dot(const Vector& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector Cross(const Vector& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float LengthSq() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSq()); }
    // Multiplies by 1 / length with no zero test: callers pass non-zero vectors.
    Vector Normalized() const { return *this * (1.0f / Length()); }
};

inline Vector operator*(float s, const Vector& v) { return v * s; }

struct VectorD
{
    double x = 0.0, y = 0.0, z = 0.0;

    constexpr VectorD() = default;
    constexpr VectorD(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    constexpr explicit VectorD(const Vector& v) : x(v.x), y(v.y), z(v.z) {}

    Vector ToFloat() const { return {float(x), float(y), float(z)}; }

    VectorD operator+(const VectorD& o) const { return {x + o.x, y + o.y, z + o.z}; }
    VectorD operator-(const VectorD& o) const { return {x - o.x, y - o.y, z - o.z}; }
    VectorD operator-() const { return {-x, -y, -z}; }
    VectorD operator*(double s) const { return {x * s, y * s, z * s}; }
    VectorD& operator+=(const VectorD& o) { x += o.x; y += o.y; z += o.z; return *this; }
    VectorD& operator-=(const VectorD& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }

    double Dot(const VectorD& o) const { return x * o.x + y * o.y + z * o.z; }
    VectorD Cross(const VectorD& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double LengthSq() const { return Dot(*this); }
};

inline VectorD operator*(double s, const VectorD& v) { return v * s; }

struct Vector2
{
    float x = 0.0f, y = 0.0f;
};

struct Matrix3x3
{
    Vector row[3];

    // Row vector times matrix.
    Vector Apply(const Vector& v) const { return row[0] * v.x + row[1] * v.y + row[2] * v.z; }
};

struct Matrix
{
    Vector X{1.0f, 0.0f, 0.0f};
    Vector Y{0.0f, 1.0f, 0.0f};
    Vector Z{0.0f, 0.0f, 1.0f};
    Vector T{0.0f, 0.0f, 0.0f};

    static Matrix Identity() { return Matrix(); }

    const Vector& Row(int i) const { return i == 0 ? X : (i == 1 ? Y : Z); }

    Vector TransformDirection(const Vector& p) const { return X * p.x + Y * p.y + Z * p.z; }
    Vector TransformPoint(const Vector& p) const { return TransformDirection(p) + T; }
    Vector InverseTransformDirection(const Vector& q) const { return {q.Dot(X), q.Dot(Y), q.Dot(Z)}; }
    Vector InverseTransformPoint(const Vector& q) const { return InverseTransformDirection(q - T); }

    // This pose expressed in the frame of `parent`, as a pose in the parent's parent frame.
    Matrix ComposedWith(const Matrix& parent) const
    {
        Matrix r;
        r.X = parent.TransformDirection(X);
        r.Y = parent.TransformDirection(Y);
        r.Z = parent.TransformDirection(Z);
        r.T = parent.TransformPoint(T);
        return r;
    }

    bool operator==(const Matrix& o) const { return X == o.X && Y == o.Y && Z == o.Z && T == o.T; }

    void FromMatrixStride4(const float* m);
    void ToMatrixStride4(float* m) const;
};

// Element-wise interpolation of two poses; not re-orthonormalised.
inline Matrix Interpolate(const Matrix& a, const Matrix& b, float t)
{
    Matrix r;
    r.X = a.X + (b.X - a.X) * t;
    r.Y = a.Y + (b.Y - a.Y) * t;
    r.Z = a.Z + (b.Z - a.Z) * t;
    r.T = a.T + (b.T - a.T) * t;
    return r;
}

// World inverse inertia R^T * diag(d) * R with R's rows the body axes.
inline Matrix3x3 WorldInverseInertia(const Matrix& pose, const Vector& d)
{
    Matrix3x3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.row[i][j] = pose.X[i] * d.x * pose.X[j] + pose.Y[i] * d.y * pose.Y[j] + pose.Z[i] * d.z * pose.Z[j];
    return m;
}

inline constexpr float kFloatMax = 3.4028235e38f;

struct Box
{
    Vector min{kFloatMax, kFloatMax, kFloatMax};
    Vector max{-kFloatMax, -kFloatMax, -kFloatMax};

    static Box Empty() { return Box(); }

    void Extend(const Vector& p)
    {
        min.x = p.x < min.x ? p.x : min.x; min.y = p.y < min.y ? p.y : min.y; min.z = p.z < min.z ? p.z : min.z;
        max.x = p.x > max.x ? p.x : max.x; max.y = p.y > max.y ? p.y : max.y; max.z = p.z > max.z ? p.z : max.z;
    }
    void Extend(const Box& b) { Extend(b.min); Extend(b.max); }
    Vector Center() const { return (min + max) * 0.5f; }
};

// Axis-aligned bounds of a local box carried by a pose.
inline Box TransformBox(const Box& local, const Matrix& m)
{
    const Vector c = (local.min + local.max) * 0.5f;
    const Vector h = (local.max - local.min) * 0.5f;
    const Vector wc = m.TransformPoint(c);
    Vector e;
    for (int k = 0; k < 3; ++k)
        e[k] = h.x * std::fabs(m.X[k]) + h.y * std::fabs(m.Y[k]) + h.z * std::fabs(m.Z[k]);
    Box r;
    r.min = wc - e;
    r.max = wc + e;
    return r;
}

} // namespace Dyn
