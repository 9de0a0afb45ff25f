#pragma once

#include <cstdint>

namespace lumo
{
/** How long a transfer may wait for the synthesizer. The program cannot tell a 5-pin DIN cable
    from USB, so it assumes the slowest link: 31,250 baud at 10 bits a byte. Whatever is still
    expected gets twice its time on that wire, plus a fixed allowance for the synthesizer's and
    the driver's own delays. */
struct TransferTiming
{
    static constexpr double dinBytesPerSecond = 31250.0 / 10.0;

    double bytesPerSecond = dinBytesPerSecond;
    double margin = 2.0;
    double allowanceMs = 1500.0;

    /** Time the bytes take on the wire, in milliseconds. */
    double wireMs (std::int64_t bytes) const noexcept { return 1000.0 * (double) bytes / bytesPerSecond; }

    /** How long to wait for this many bytes of replies before giving up on them. */
    double waitMs (std::int64_t bytesExpected) const noexcept { return wireMs (bytesExpected) * margin + allowanceMs; }
};

/** The clock transfers measure their waits with. The program's is the system's high-resolution
    counter; tests turn it by hand, so that no test waits for a real timeout. */
class TransferClock
{
public:
    virtual ~TransferClock() = default;
    virtual double nowMs() const = 0;
};

class SystemTransferClock final : public TransferClock
{
public:
    double nowMs() const override;
};
} // namespace lumo
