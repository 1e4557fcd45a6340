// A calculator window over a recording desktop and an in-memory settings store, with the
// program-wide selectors reset around every test.
#pragma once

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <memory>

#include "geodesy/NumFormat.h"
#include "magnetic/uIGRF.h"
#include "window/Tstinv.h"

namespace zentrovia {

class CalcFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override {
        form.reset();
        ResetGlobals();
    }
    static void ResetGlobals() {
        deklModel = 0;
        igrfGeneration = 12;
        magVarDate = 0;
        SetNumberSeparators({".", ","});
    }

    // Creates the window as the program does, from whatever the store holds.
    TfoCalc& Start() {
        form = std::make_unique<TfoCalc>(desktop, store, versions);
        form->Create();
        return *form;
    }

    // Writes a value into the store before the window starts.
    void Store(const char* section, const char* name, const TRegValue& value) {
        store.CreateKey(section);
        store.SetValue(section, name, value);
    }
    void StoreFloat(const char* section, const char* name, double v) {
        TRegSettings reg(store);
        reg.WriteFloat(section, name, v);
    }
    void StoreInt(const char* section, const char* name, int v) { Store(section, name, TRegValue::Dword(v)); }

    // The exact geodesic between two positions, as a reference for what the window shows.
    static void Reference(double lat1, double lon1, double lat2, double lon2, double& azi1, double& azi2,
                          double& s12) {
        static const GeographicLib::Geodesic g(kWgs84SemiMajorM, kWgs84Flattening);
        g.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    }

    RecordingDesktop desktop;
    MemorySettingsStore store;
    BuiltInVersionSource versions;
    std::unique_ptr<TfoCalc> form;
};

}  // namespace zentrovia
