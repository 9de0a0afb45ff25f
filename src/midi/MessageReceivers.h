#pragma once

#include "common/Bytes.h"
#include "common/DeviceContext.h"

namespace lumo
{
/** What the incoming dispatcher hands to the patch store. */
class PatchReceiver
{
public:
    virtual ~PatchReceiver() = default;

    /** The main component, for the part number and the parameter-sync switch. */
    virtual const DeviceContext& deviceContext() const = 0;

    virtual void setParameter (int index, Byte value, bool silent) = 0;
    virtual void refreshViews() = 0;

    /** A byte the synthesizer reports a change of (Parameter Sync): stored without being sent
        back, and shown. */
    virtual void receiveParameterChange (int index, Byte value)
    {
        setParameter (index, value, true);
        refreshViews();
    }

    /** patch224: frame bytes 8..231; checksum: byte 232; bank and program: bytes 6 and 7. */
    virtual void receivePatchReply (const Byte* patch224, Byte checksum, Byte bank, Byte program) = 0;
};

/** What the incoming dispatcher hands to the multi store. */
class MultiReceiver
{
public:
    virtual ~MultiReceiver() = default;

    /** payload129: the 128 multi bytes and their checksum (frame bytes 8..136). */
    virtual void receiveMultiReply (const Byte* payload129, Byte number) = 0;

    /** payload23: the 22 name characters and their checksum (frame bytes 8..30). */
    virtual void receiveMultiNameReply (Byte key1, Byte key2, const Byte* payload23) = 0;
};

/** A bulk transfer that wants to see the replies to its requests before the stores do. The
    dispatcher offers it every stored-slot patch reply, multi reply and multi name reply (after
    the frame checks); a reply it takes goes no further, one it leaves goes on to its store as
    usual. Payloads are those the stores get. */
class ReplyTap
{
public:
    virtual ~ReplyTap() = default;

    /** Returns true when the reply was taken. */
    virtual bool takePatchReply (const Byte* patch224, Byte checksum, Byte bank, Byte program) = 0;
    virtual bool takeMultiReply (const Byte* payload129, Byte number) = 0;
    virtual bool takeMultiNameReply (Byte key1, Byte key2, const Byte* payload23) = 0;
};

/** Where a firmware transfer takes the synthesizer's FirmwareAcks while it holds the line:
    straight from the input's thread, so that each message waits for its acknowledgement
    alone, not for the message thread too. Called on the input's thread; it must only note the
    status and wake the transfer. */
class FirmwareAckSink
{
public:
    virtual ~FirmwareAckSink() = default;
    virtual void signal (Byte status) = 0;
};

/** What the incoming dispatcher hands to the firmware page. Payloads start at frame byte 8 and
    run to the end of the frame (F7 excluded); `size` says how many bytes there are. */
class FirmwareReceiver
{
public:
    virtual ~FirmwareReceiver() = default;
    virtual void showSystemInformation (const Byte* payload, std::size_t size) = 0;
    virtual void showSerialNumber (const Byte* payload, std::size_t size) = 0;
    virtual void signalFirmwareAck (Byte status) = 0;
};
} // namespace lumo
