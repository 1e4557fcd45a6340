// Arithmetic-fault guard for the numerical routines. C++ does not trap on an invalid operation,
// a division by zero or an overflow; the routines instead clear the floating-point exception
// flags on entry, test them (and the finiteness of their results) before trusting a result,
// and restore the caller's flags on exit.
#pragma once

#include <cfenv>

namespace zentrovia {

class FpGuard {
public:
    static constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

    FpGuard() {
        std::fegetexceptflag(&saved_, kFaults);
        std::feclearexcept(kFaults);
    }
    ~FpGuard() { std::fesetexceptflag(&saved_, kFaults); }
    FpGuard(const FpGuard&) = delete;
    FpGuard& operator=(const FpGuard&) = delete;

    bool Faulted() const { return std::fetestexcept(kFaults) != 0; }

private:
    std::fexcept_t saved_{};
};

}  // namespace zentrovia
