#pragma once

#include "store/multi/MultiRecord.h"

#include <array>
#include <vector>

/** The multi bank file: 128 MultiDump messages of 138 bytes, multis 0..127 in order, back to
    back. Names are not part of the file. */
namespace lumo::multibankfile
{
constexpr int numMultis = 128;
constexpr std::size_t messageSize = 138;
constexpr std::size_t fileSize = numMultis * messageSize; // 17664

/** Files this long or longer are not multi bank files and are not read. */
constexpr std::int64_t sizeLimit = 32768;

using Bank = std::array<MultiRecord, numMultis>;

/** The whole file, each message carrying the given device number. */
Bytes serialise (const Bank& bank, Byte deviceNumber);

/** What a file's messages put into the bank, in file order: message k fills slot k whatever
    multi number it carries. */
struct ParseResult
{
    /** One entry per complete message: its record, or InitMulti when the record's checksum
        does not match (or a byte is not 7-bit). */
    std::vector<MultiRecord> records;

    /** The slots of `records` that hold InitMulti because their message was damaged, ascending. */
    std::vector<int> damaged;

    /** True when the reading stopped before 128 messages: at the end of the data, or at a
        message whose header is not that of a MultiDump. The slot after the last record is
        then the one being read when it stopped. */
    bool endedEarly = false;
};

/** Reads messages from the start of the buffer. Before each message, bytes up to the next F0
    are skipped; a message whose next 7 bytes are not 7D 22 <device> 01 00 <any> <any>, or that
    is cut short, ends the reading. Never reads outside [data, data + size). */
ParseResult parse (const Byte* data, std::size_t size);
} // namespace lumo::multibankfile
