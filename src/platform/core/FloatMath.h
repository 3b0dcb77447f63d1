#pragma once
// The float trigonometry every part of the program calls (the game through <cmath> and GLM, and
// Bullet inside its step), computed by one implementation in every build.
//
// The C library's sinf, cosf, atan2f and their kin are accurate to about an ulp but not specified
// bit for bit, and the desktop's and the browser's libraries round differently: a body turning by
// one ulp more in one build drifts into a different race a few seconds later. FloatMath.cpp
// defines these functions itself, out of IEEE arithmetic alone (+, -, *, / and sqrt in double,
// which every build rounds the same), and the linker takes its definitions ahead of the C
// library's: statically in the browser build, by symbol interposition for the shared libraries of
// the desktop build. Results are within an ulp of the true value and are the same everywhere.
//
// expf, exp2f, logf, log2f and powf are left to the C library: both builds' libraries share one
// implementation of them and agree bit for bit.

namespace dirtline::floatmath {

// The same functions under the game's own names, for tests and for code that wants to say so.
float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);
float acos(float x);
float atan(float x);
float atan2(float y, float x);

}  // namespace dirtline::floatmath
