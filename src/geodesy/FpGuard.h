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

    FpGuard() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ & ~kFaults);
#ifdef __MINGW32__
        savedX87_ = X87Status() & kFaults;
        SetX87Faults(0);
#endif
    }
    ~FpGuard() {
        _mm_setcsr((_mm_getcsr() & ~kFaults) | (saved_ & kFaults));
#ifdef __MINGW32__
        SetX87Faults(savedX87_);
#endif
    }
    bool Faulted() const {
#ifdef __MINGW32__
        if ((X87Status() & kFaults) != 0) return true;
#endif
        return (_mm_getcsr() & kFaults) != 0;
    }

private:
    unsigned saved_;
#ifdef __MINGW32__
    // mingw-w64's maths library computes sin, cos, atan2 and the like with x87 instructions, whose
    // flags are in the x87 status word, not in MXCSR; they sit at the same bit positions. Handled
    // here directly: the <cfenv> functions of the Windows runtime go through its control-word
    // emulation, which is slow and under Wine unmasks the very traps this guard must not raise.
    struct X87Environment {
        unsigned short control, unused0, status, unused1;
        unsigned rest[5];
    };
    static unsigned X87Status() {
        unsigned short status = 0;
        __asm__ volatile("fnstsw %0" : "=am"(status));
        return status;
    }
    static void SetX87Faults(unsigned faults) {
        X87Environment env{};
        __asm__ volatile("fnstenv %0" : "=m"(env));
        env.status = static_cast<unsigned short>((env.status & ~kFaults) | faults);
        __asm__ volatile("fldenv %0" : : "m"(env));
    }
    unsigned savedX87_ = 0;
#endif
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
