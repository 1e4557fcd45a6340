// Arithmetic-fault guard for the numerical routines. C++ does not trap on an invalid operation,
// a division by zero or an overflow; the routines instead clear the floating-point exception
// flags on entry, test them (and the finiteness of their results) before trusting a result,
// and restore the caller's flags on exit.
//
// On x86-64 all double arithmetic runs in SSE, whose flags live in MXCSR; reading and writing
// that register directly costs a few cycles, where the <cfenv> functions also save and reload the
// whole x87 environment (tens of nanoseconds, a visible share of one direct solution).
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define ZENTROVIA_FPGUARD_MXCSR 1
#else
#include <cfenv>
#endif

namespace zentrovia {

class FpGuard {
public:
#if ZENTROVIA_FPGUARD_MXCSR
    // MXCSR exception flag bits: invalid 0x01, divide-by-zero 0x04, overflow 0x08.
    static constexpr unsigned kFaults = 0x01u | 0x04u | 0x08u;

    FpGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ & ~kFaults); }
    ~FpGuard() { _mm_setcsr((_mm_getcsr() & ~kFaults) | (saved_ & kFaults)); }
    bool Faulted() const { return (_mm_getcsr() & kFaults) != 0; }

private:
    unsigned saved_;
#else
    static constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

    FpGuard() {
        std::fegetexceptflag(&saved_, kFaults);
        std::feclearexcept(kFaults);
    }
    ~FpGuard() { std::fesetexceptflag(&saved_, kFaults); }
    bool Faulted() const { return std::fetestexcept(kFaults) != 0; }

private:
    std::fexcept_t saved_{};
#endif

public:
    FpGuard(const FpGuard&) = delete;
    FpGuard& operator=(const FpGuard&) = delete;
};

}  // namespace zentrovia
