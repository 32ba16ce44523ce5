/*
 * Provides base64 encoding and decoding of byte blocks, along with the framework's random texts
 * and identifiers. The random functions all draw from one process-wide generator, which is created
 * on first use and seeded once; a mutex guards its engine, so threads can draw at the same time.
 * The decoder pads its input back to whole groups and reports through ADiscard how many trailing
 * bytes the caller must drop.
 */
#include <chrono>
#include <mutex>
#include <random>

#include "framework/util/StringCL.h"

const std::string RandomStringAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

namespace {

const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char ch) {
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9')
        return ch - '0' + 52;
    if (ch == '+')
        return 62;
    if (ch == '/')
        return 63;
    // Any character outside the alphabet, line breaks included, gives -1, and the decoder skips
    // it.
    return -1;
}

// The process's random generator: seeded once, so that texts drawn in quick succession differ.
class TRandomSource {
public:
    static TRandomSource& Instance() {
        // A function-local static is built once, on the first call, and is shared by every caller.
        static TRandomSource source;
        return source;
    }

    // A uniform draw from 0 to bound - 1.
    size_t Next(size_t bound) {
        const std::lock_guard<std::mutex> guard(FLock);
        return std::uniform_int_distribution<size_t>(0, bound - 1)(FEngine);
    }

    uint64_t Next64() {
        const std::lock_guard<std::mutex> guard(FLock);
        return FEngine();
    }

private:
    TRandomSource() : FEngine(Seed()) {}

    static uint64_t Seed() {
        std::random_device device;
        // Two 32-bit device draws fill the high and low halves, and the steady clock's tick count
        // is mixed in.
        return (static_cast<uint64_t>(device()) << 32) ^ device() ^
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    std::mutex FLock;
    std::mt19937_64 FEngine;
};

std::string RandomText(int length, const std::string& alphabet) {
    std::string out;
    for (int i = 0; i < length; ++i)
        out += alphabet[TRandomSource::Instance().Next(alphabet.size())];
    return out;
}

} // namespace

std::string TString::MIMEEncode(const uint8_t* P, int ASize) {
    // A negative size, or a null pointer with bytes to read, raises; zero bytes give the empty
    // text.
    if (ASize < 0 || (P == nullptr && ASize > 0))
        throw EMimeError("Invalid Mime input");
    const auto size = static_cast<size_t>(ASize);
    std::string out;
    // Four characters for each started group of three bytes, so 5 bytes give 8 characters.
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const size_t remaining = size - i;
        const uint32_t group = static_cast<uint32_t>(P[i]) << 16 |
                               (remaining > 1 ? static_cast<uint32_t>(P[i + 1]) << 8 : 0u) |
                               (remaining > 2 ? static_cast<uint32_t>(P[i + 2]) : 0u);
        out += Base64Alphabet[group >> 18 & 0x3F];
        out += Base64Alphabet[group >> 12 & 0x3F];
        // A short last group is padded with "=": the single byte 0x4D gives "TQ==", and two bytes
        // end in one "=".
        out += remaining > 1 ? Base64Alphabet[group >> 6 & 0x3F] : '=';
        out += remaining > 2 ? Base64Alphabet[group & 0x3F] : '=';
    }
    return out;
}

std::unique_ptr<TMemoryStream> TString::MIMEDeCode(const std::string& ACode, int& ADiscard) {
    const size_t n = ACode.size();
    const bool last = n >= 1 && ACode[n - 1] == '=';
    const bool secondLast = n >= 2 && ACode[n - 2] == '=';
    if (secondLast && !last)
        throw EMimeError("Invalid Mime Code");
    // ADiscard counts the trailing "=" signs. Each is replaced by "A" (value 0), so the last group
    // decodes as three bytes: "TQ==" becomes "TQAA", giving 0x4D 0x00 0x00 with ADiscard 2.
    ADiscard = last ? (secondLast ? 2 : 1) : 0;
    std::string code =
        ACode.substr(0, n - static_cast<size_t>(ADiscard)) + std::string(static_cast<size_t>(ADiscard), 'A');
    auto stream = std::make_unique<TMemoryStream>();
    uint32_t group = 0;
    int filled = 0;
    for (char ch : code) {
        const int value = Base64Value(ch);
        if (value < 0)
            continue;
        group = group << 6 | static_cast<uint32_t>(value);
        if (++filled == 4) {
            const uint8_t bytes[3] = {static_cast<uint8_t>(group >> 16), static_cast<uint8_t>(group >> 8),
                                      static_cast<uint8_t>(group)};
            stream->Write(bytes, 3);
            group = 0;
            filled = 0;
        }
    }
    // A final group of two or three characters still carries one or two whole bytes.
    if (filled >= 2) {
        group <<= 6 * (4 - filled);
        const uint8_t bytes[2] = {static_cast<uint8_t>(group >> 16), static_cast<uint8_t>(group >> 8)};
        stream->Write(bytes, static_cast<size_t>(filled - 1));
    }
    // The stream is rewound so the caller reads from the first byte.
    stream->SetPosition(0);
    return stream;
}

std::string TString::GetGlobalUniqueIdentifier() {
    try {
        // A version-4 GUID; its text form without braces and hyphens starts with Data1 and Data2.
        const uint64_t high = TRandomSource::Instance().Next64();
        // Bits 12 to 15 are set to 0100, the version nibble, and the other bits stay random; the
        // 16 hex digits keep any leading zeros.
        const uint64_t versioned = (high & ~uint64_t{0xF000}) | 0x4000;
        return IntToHex(static_cast<int64_t>(versioned), 16);
    } catch (const std::exception&) {
        return {};
    }
}

std::string TString::RandomString(int ALength) {
    // Each of the ALength characters comes from the 62 letters and digits; an ALength of 0 or less
    // gives the empty text.
    return RandomText(ALength, RandomStringAlphabet);
}

std::string TString::RandomNumbers(int ALength) {
    // Only digits are drawn, and the result can start with 0.
    return RandomText(ALength, "0123456789");
}
