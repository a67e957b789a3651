// The vector half of the block point engine (figure/point_engine.h): the
// sines, cosines and sums of a block of points in plain double, and the guard
// that names every point whose pixel they cannot vouch for.
//
//   PointKernelInput in{...};                  // phases of n points, arms, centre, delta
//   int guarded = point_kernel_avx2(in, x, y, flagged);   // n a multiple of 8
//   // x[i], y[i] for every i; flagged[0 .. guarded) lists the points that
//   // today's exact code must compute again from the same phases
//
// Built only on x86-64 (ORBITWEAVE_VECTOR_KERNELS), each kernel in a file of
// its own compiled for its instruction set; call one only where
// point_engine.cpp's dispatch found the processor to have it. The web page's
// build has point_kernel_simd128 instead (ORBITWEAVE_WASM_KERNEL). This header
// holds declarations and plain structs only: an inline function here would
// be compiled once per instruction set, and the linker could keep the AVX-512
// copy for every caller.
#pragma once

#include <cstdint>

namespace orbitweave {

// The bounds the kernels' proofs are made for (point_kernels_body.inc and
// point_kernels_unfused.inc): every phase below reduction_limit in
// magnitude, and |centre| plus the arms' reach below reach_limit.
// point_engine.cpp hands over only such points.
inline constexpr double kernel_reduction_limit = 0x1p40;
inline constexpr double kernel_reach_limit = 1024;

// A fast point's x and y lie within delta of today's doubles (the proof is in
// point_kernels_body.inc); points within delta of a pixel's rounding boundary
// are flagged.
struct PointKernelInput {
  const double* phase[3];   // phase[arm - 1][i] of point i
  int count;                // points, a multiple of 8
  double twice_radius[3];   // 2 x the radius of arms 1 to 3
  double centre_x, centre_y;
  double delta;             // the guard band's half width
};

// Each writes x[i] and y[i] for i < count and the indices of the flagged
// points, ascending, into `flagged` (room for count); returns how many.
int point_kernel_avx2(const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged);
int point_kernel_avx512(const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged);

// The same sine and cosine alone, for the tests: the fast value of n phases
// (n a multiple of 8), or NaN where the phase is beyond the fast reduction.
void fast_sincos_avx2(const double* phase, int count, double* sine, double* cosine);
void fast_sincos_avx512(const double* phase, int count, double* sine, double* cosine);

// WebAssembly SIMD128, without fused operations (point_kernels_unfused.inc).
int point_kernel_simd128(const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged);
void fast_sincos_simd128(const double* phase, int count, double* sine, double* cosine);
// The same arithmetic over plain doubles, on every machine: for the tests.
int point_kernel_portable(const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged);
void fast_sincos_portable(const double* phase, int count, double* sine, double* cosine);

}  // namespace orbitweave
