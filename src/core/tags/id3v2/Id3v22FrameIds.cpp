/*
 * Maps a three-character frame identifier to its four-character successor by binary search in a
 * compile-time table, giving an empty result when there is no match.
 */
#include "core/tags/id3v2/Id3v22FrameIds.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct IdPair {
    std::string_view v2;
    std::string_view v3;
};

// Sorted by the ID3v2.2 identifier. LNK is left out (its payload names frames by their old
// identifiers) and so is CRM (encrypted meta frames have no successor).
constexpr std::array<IdPair, 67> ids{{
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"EQU", "EQUA"}, {"ETC", "ETCO"},
    {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"},
    {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"},
    {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCP", "TCMP"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"},
    {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"},
    {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TS2", "TSO2"}, {"TSA", "TSOA"}, {"TSC", "TSOC"},
    {"TSI", "TSIZ"}, {"TSP", "TSOP"}, {"TSS", "TSSE"}, {"TST", "TSOT"}, {"TT1", "TIT1"}, {"TT2", "TIT2"},
    {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"},
}};

// Binary search needs this order, so a misplaced entry fails the build; so does an array size
// larger than the number of entries, since the unfilled pairs would be empty strings at the end.
static_assert(std::is_sorted(ids.begin(), ids.end(), [](const IdPair& a, const IdPair& b) { return a.v2 < b.v2; }));

} // namespace

QByteArray Id3v22FrameIds::toV3(QByteArrayView v2Id)
{
    const std::string_view key(v2Id.data(), size_t(v2Id.size()));
    const auto found = std::lower_bound(ids.begin(), ids.end(), key, [](const IdPair& pair, std::string_view id) {
        return pair.v2 < id;
    });
    // lower_bound gives the first identifier not below the key, which need not be equal: "TT9"
    // lands on "TXT", and "ZZZ" on the end, which must be tested before it is dereferenced.
    if (found == ids.end() || found->v2 != key)
        return {};
    return QByteArray(found->v3.data(), qsizetype(found->v3.size()));
}
