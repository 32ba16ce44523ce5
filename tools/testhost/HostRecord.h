#pragma once
// The host's side of the plug-in's boundary: the calling convention of the exports and the
// offsets of the record's fields that a host fills.

#include <cstddef>
#include <cstdint>

namespace HostRecord {

#if defined(__i386__)
#define HOST_CALL __attribute__((stdcall))
#else
#define HOST_CALL
#endif

using TSetVars = std::uint8_t(HOST_CALL*)(void*, std::int32_t);
using TRecordCall = std::uint8_t(HOST_CALL*)(void*);

// The host's record: its size and the offsets of the fields it fills.
constexpr std::size_t kRecordSize = 15678;
constexpr std::size_t kExportDir = 3855;
constexpr std::size_t kExportDate = 4488;
constexpr std::size_t kBillNo = 4816;
constexpr std::size_t kHeadNumber = 4820;
constexpr std::size_t kDueDays = 6408;
constexpr std::size_t kInvoiceDate = 6432;
constexpr std::size_t kName1 = 7464;
constexpr std::size_t kName2 = 7720;
constexpr std::size_t kAddress1 = 7976;
constexpr std::size_t kAddress2 = 8232;
constexpr std::size_t kPostalCode = 8744;
constexpr std::size_t kCity = 9000;
constexpr std::size_t kHeadAccountFallback = 9768;
constexpr std::size_t kNameExtra = 10024;
constexpr std::size_t kMarkedValue = 11048;
constexpr std::size_t kHeadAccount = 12364;
constexpr std::size_t kNumberText = 12372;
constexpr std::size_t kHeadCode = 13652;

} // namespace HostRecord
