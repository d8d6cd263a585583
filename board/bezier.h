// Cubic Bezier flights: pieces that leave the board along a curve (bacteria in a match) and the
// effects that follow curves. The pieces of one match share the path's end point.
#pragma once
#include "board/table.h"

struct Piece;

// ---- Bezier state ---------------------------------------------------------------------------
inline Point Bezier_Out;           // the result of the last Bezier_Eval
inline float Bezier_Step = 0.001f; // parameter step per sub-step of a flight
inline Point Bezier_End;           // end of the shared path; pieces in flight point at it
inline int Bezier_Bend = 1;        // 1 or 2: which way the shared path bends

void Bezier_InitPoints();

// The point of the curve at t into Bezier_Out. Inline so that the effects can follow curves too.
inline void Bezier_Eval(const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                        float t) {
    const float u = 1.0f - t;
    const float w0 = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, w3 = t * t * t;
    Bezier_Out.x = static_cast<int>(p0.x * w0 + p1.x * w1 + p2.x * w2 + p3.x * w3);
    Bezier_Out.y = static_cast<int>(p0.y * w0 + p1.y * w1 + p2.y * w2 + p3.y * w3);
}

// The shared path of the match in Match_List: it ends 64 pixels beyond the view on the side
// opposite the match's centre, and bends one of two ways at random.
void Bezier_SetupGroupPath();
void Bezier_SetupGroupPathFor(const Point* cells, int count);
// Puts p on the shared path.
void Piece_StartBezier(Piece* p);
