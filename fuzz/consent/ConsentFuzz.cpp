// Any bytes as the stored consent answer: a true or false answer is taken as it stands;
// anything else counts as no answer with one short error line, so the form is asked again,
// and the answer then given is stored and read back at the next start.
#include "ScratchFolder.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/Services.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetConsoleLevel(platform::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto worker = std::make_shared<platform::ServiceWorker>();
    const std::string& folder = ScratchFolder();
    {
        std::ofstream out(folder + "/consent.json", std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(data), std::streamsize(size))) std::abort();
    }
    platform::LogCapture log;
    platform::LocalConsent consent(folder, true, "", true, 0.5, worker);
    const bool answered = consent.answer().has_value();
    if (answered != (log.CountErrors() == 0)) std::abort();
    for (const auto& line : log.Lines())
        if (line.text.find('\n') != std::string::npos || line.text.size() > 300) std::abort();

    bool shown = false;
    consent.RequestInfoUpdate(false, nullptr);
    consent.LoadAndShowFormIfRequired([&](std::optional<std::string> error) {
        if (error) std::abort();
        shown = true;
    });
    if (consent.screen().visible == answered) std::abort();
    consent.Tick(1.0);
    worker->WaitIdle();
    if (!shown || !consent.answer()) std::abort();

    platform::LocalConsent next(folder, true, "", true, 0.5, worker);
    if (next.answer() != consent.answer()) std::abort();
    return 0;
}
