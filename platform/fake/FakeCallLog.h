// The record of every call made on one fake display system, in order, and the failures a test
// asks for. Each call is one readable line, "Method(arguments)"; surface calls name the surface
// first ("Flip(primary, null, 0)"), so a test can assert whole sequences.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/GraphicsTypes.h"

struct FakeCall {
    std::string object;      // "DirectDraw", "Direct3D", "Device", "Clipper", a surface's label
    std::string method;      // "SetRenderState", "Flip", ...
    std::string line;        // "SetRenderState(SHADEMODE, 2)"
    HRESULT result = DD_OK;  // the injected failure, or DD_OK when none was injected
};

class FakeCallLog {
public:
    static constexpr int kAlways = -1;

    // Makes calls named name fail with result: the nth matching call from now on (1 = the
    // next one) and the times-1 after it, or every one from the nth on with kAlways.
    // name is a method ("Flip") or object and method ("zbuffer.Restore", "Device.SetViewport").
    void FailCall(const std::string& name, HRESULT result, int nth = 1, int times = 1);
    void ClearFailures() { failures_.clear(); }

    // Records a call and returns the failure injected for it, or DD_OK.
    HRESULT Record(const std::string& object, const std::string& method,
                   const std::string& arguments);

    const std::vector<FakeCall>& Calls() const { return calls_; }
    // Every line, in call order.
    std::vector<std::string> Lines() const;
    // The lines of the calls to the given methods only (e.g. {"Restore", "Flip"}).
    std::vector<std::string> LinesOf(const std::vector<std::string>& methods) const;
    // How many calls were made to method (or "object.method").
    int Count(const std::string& name) const;
    bool Contains(const std::string& line) const;
    void Clear() { calls_.clear(); }

private:
    struct Failure {
        std::string name;
        HRESULT result = DD_OK;
        int skip = 0;       // matching calls still to let through
        int remaining = 0;  // failures still to inject; kAlways for no end
    };
    static bool Matches(const std::string& name, const std::string& object,
                        const std::string& method);

    std::vector<FakeCall> calls_;
    std::vector<Failure> failures_;
};
