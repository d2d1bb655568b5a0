#pragma once

#include "Collision/ShapeIntersect.h"

namespace Dyn {

// Separating-axis test of two oriented boxes over fifteen axes, with clipped face contacts or one
// edge contact.
class BoxBoxIntersect : public ShapeIntersect
{
public:
    struct ParamStruct
    {
        Matrix bodyA;
        Matrix bodyB;
        Matrix boxA;
        Matrix boxB;
        Vector halfA;
        Vector halfB;
        ShapeIntersectInfo* info = nullptr;
        int referenceAxis = 0;
        Vector incidentCorner;
        Vector clipped[8];
        int clippedCount = 0;
        Vector normal;
        float sign = -1.0f;
        int referenceBox = 0;
    };

    bool TestIntersect(ShapeIntersectInfo* info, Shape* a, const Matrix& bodyA, Shape* b,
                       const Matrix& bodyB) const override;
    void FaceFaceClipping(ParamStruct& param, int incidentAxis) const;
};

extern const BoxBoxIntersect gBoxBoxIntersect;

// True when the closed boxes overlap on all three axes; NaN coordinates give false.
bool BoxBoxIntersection(const Box& a, const Box& b);

// One Sutherland-Hodgman stage against an axis-aligned line in the plane of coordinates i, j.
void VerticalClippingLeft(Vector* out, int& outCount, const Vector* in, int inCount, float value, int i, int j);
void VerticalClippingRight(Vector* out, int& outCount, const Vector* in, int inCount, float value, int i, int j);
void HorizontalClippingDown(Vector* out, int& outCount, const Vector* in, int inCount, float value, int i, int j);
void HorizontalClippingUp(Vector* out, int& outCount, const Vector* in, int inCount, float value, int i, int j);
// Clips a convex polygon (at most 16 vertices) to |p_i| <= halfSize.x, |p_j| <= halfSize.y; out
// needs inCount + 4 vertices.
void RectangleConvexFaceClipping(Vector* out, int& outCount, const Vector* in, int inCount, const Vector2& halfSize,
                                 int i, int j);

} // namespace Dyn
