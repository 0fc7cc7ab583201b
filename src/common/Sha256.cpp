/*
 * Hashes bytes that arrive in pieces of any size. add fills a 64-byte pending block, passes whole
 * blocks on to be hashed and keeps the remainder, so m_pendingSize is below 64 between calls.
 * blocks sends them either to the processor's SHA instructions or to the portable block; both
 * update m_state in the same a to h order, so the digest does not depend on the choice. hex feeds
 * the padding through add as if it were data and then prints m_state, which is why the object
 * can't be used for further input afterwards. fileSha256 drives the whole sequence for a file.
 */
#include "Sha256.h"

#include "ByteSource.h"

#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#include <immintrin.h>
#define ESITI_SHA_INSTRUCTIONS 1
#endif

namespace esiti {

namespace {

// One constant for each round. The portable code takes them singly, the instruction path four at a
// time from index 4 * group, so their order matters to both.
constexpr std::array<std::uint32_t, 64> roundConstants{0x428a2f98, 0x71374491, 0xb5c0fbcf,
    0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be,
    0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6,
    0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8,
    0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70,
    0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c,
    0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814,
    0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `bits` must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
constexpr std::uint32_t rotateRight(std::uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

#ifdef ESITI_SHA_INSTRUCTIONS

// `count` blocks of 64 bytes by the SHA extensions: four rounds an instruction
// pair, the state kept as ABEF and CDGH as they want it.
__attribute__((target("sha,sse4.1,ssse3"))) void shaInstructionBlocks(
    std::array<std::uint32_t, 8>& state, const unsigned char* bytes, std::size_t count)
{
    // Reverses the bytes within each 32-bit lane, because SHA-256 reads its words big-endian and
    // the load is little-endian: bytes 00 01 02 03 load as 0x03020100 and become 0x00010203.
    const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // Written from the highest lane down, the shuffles give CDAB here and EFGH in `cdgh`; the
    // align then joins AB with EF, and the blend joins CD with GH.
    __m128i low
        = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
    __m128i cdgh
        = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
    __m128i abef = _mm_alignr_epi8(low, cdgh, 8);
    cdgh = _mm_blend_epi16(cdgh, low, 0xF0);
    for (; count > 0; --count, bytes += 64) {
        // Each block's result is added to the state it started from, so that state has to outlive
        // the rounds.
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        // A ring of the last sixteen schedule words, four to a slot: group 4 overwrites words 0 to
        // 3 with words 16 to 19.
        __m128i words[4];
        for (int group = 0; group < 16; ++group) {
            __m128i& these = words[group % 4];
            if (group < 4) {
                these = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * group)),
                    byteOrder);
            } else {
                const __m128i& last = words[(group + 3) % 4];
                // The portable recurrence for four words at once: msg1 adds s0 to the oldest
                // words, the align picks those seven back (9 to 12 for group 4), and msg2 adds s1,
                // including for the two words that depend on ones made in this same step.
                these = _mm_sha256msg2_epu32(
                    _mm_add_epi32(_mm_sha256msg1_epu32(these, words[(group + 1) % 4]),
                        _mm_alignr_epi8(last, words[(group + 2) % 4], 4)),
                    last);
            }
            __m128i message = _mm_add_epi32(these,
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(&roundConstants[4 * group])));
            // Two rounds use the low two words of `message` and return the new ABEF, while the old
            // ABEF serves as the new CDGH. The variables therefore swap roles here and swap back
            // with the second call.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            // Brings the upper two words down for the other two rounds.
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Undoes the opening shuffles, so that m_state is again a to h in memory.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    cdgh = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, cdgh, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(cdgh, feba, 8));
}

// Asked of the processor itself: every compiler of the project has cpuid.h,
// not every one knows "sha" in __builtin_cpu_supports.
bool hasShaInstructions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The target attribute lets shaInstructionBlocks use SSE4.1 and SSSE3 as well, so SHA support
    // alone is not enough. A processor without the queried leaf counts as having none.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1) || !(c & bit_SSSE3))
        return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}

#endif

} // namespace

Sha256::Sha256(Engine engine)
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab,
        0x5be0cd19}
{
#ifdef ESITI_SHA_INSTRUCTIONS
    // Asked once per process, at the first construction; later objects reuse the answer.
    static const bool available = hasShaInstructions();
    m_instructions = engine == Engine::Best && available;
#else
    (void)engine;
#endif
}

void Sha256::blocks(const unsigned char* bytes, std::size_t count)
{
#ifdef ESITI_SHA_INSTRUCTIONS
    if (m_instructions) {
        shaInstructionBlocks(m_state, bytes, count);
        return;
    }
#endif
    for (; count > 0; --count, bytes += 64)
        block(bytes);
}

void Sha256::block(const unsigned char* bytes)
{
    std::array<std::uint32_t, 64> words;
    // Big-endian again: bytes 61 62 63 80 become 0x61626380.
    for (std::size_t i = 0; i < 16; ++i)
        words[i] = std::uint32_t{bytes[4 * i]} << 24 | std::uint32_t{bytes[4 * i + 1]} << 16
            | std::uint32_t{bytes[4 * i + 2]} << 8 | std::uint32_t{bytes[4 * i + 3]};
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0
            = rotateRight(words[i - 15], 7) ^ rotateRight(words[i - 15], 18) ^ (words[i - 15] >> 3);
        const std::uint32_t s1
            = rotateRight(words[i - 2], 17) ^ rotateRight(words[i - 2], 19) ^ (words[i - 2] >> 10);
        words[i] = words[i - 16] + s0 + words[i - 7] + s1;
    }
    // Working copies: m_state must stay as it was until the sums at the end.
    auto [a, b, c, d, e, f, g, h] = m_state;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25))
            + ((e & f) ^ (~e & g)) + roundConstants[i] + words[i];
        const std::uint32_t t2 = (rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22))
            + ((a & b) ^ (a & c) ^ (b & c));
        // From h down to b, so that each value is read before it is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> added{a, b, c, d, e, f, g, h};
    for (std::size_t i = 0; i < 8; ++i)
        m_state[i] += added[i];
}

void Sha256::add(std::string_view bytes)
{
    m_length += bytes.size();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    if (m_pendingSize > 0) {
        // With 60 bytes pending and 10 given, 4 complete the block, which is hashed, and the other
        // 6 become the new pending bytes.
        const std::size_t taken = std::min(size, m_pending.size() - m_pendingSize);
        std::copy(
            data, data + taken, m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingSize));
        m_pendingSize += taken;
        data += taken;
        size -= taken;
        if (m_pendingSize < m_pending.size())
            return;
        blocks(m_pending.data(), 1);
        m_pendingSize = 0;
    }
    // Whole blocks are hashed straight from the caller's memory, without passing through
    // m_pending.
    blocks(data, size / 64);
    data += size / 64 * 64;
    size %= 64;
    std::copy(data, data + size, m_pending.begin());
    m_pendingSize = size;
}

std::string Sha256::hex()
{
    // Taken before the padding goes through add, which would count it into m_length too.
    const std::uint64_t bits = m_length * 8;
    std::string padding(1, '\x80');
    // The 0x80 byte, the zeros and the 8 length bytes must end on a block boundary. With 3 bytes
    // pending, 1 + 52 + 8 makes 64; with 60 there is no room left for the length, so 1 + 59 + 8
    // runs on to 128.
    padding.append((m_pendingSize < 56 ? 55 : 119) - m_pendingSize, '\0');
    for (int shift = 56; shift >= 0; shift -= 8)
        padding.push_back(static_cast<char>(bits >> shift));
    add(padding);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint32_t word : m_state) {
        for (int shift = 28; shift >= 0; shift -= 4)
            text.push_back(digits[(word >> shift) & 0xf]);
    }
    return text;
}

std::string fileSha256(const std::string& path)
{
    FileBytes bytes(path, FileBytes::RegularOnly);
    Sha256 sum;
    // A multiple of 64, so full reads leave nothing pending between calls.
    std::vector<char> buffer(1 << 16);
    while (const std::size_t read = bytes.read(buffer.data(), buffer.size()))
        sum.add(std::string_view(buffer.data(), read));
    return sum.hex();
}

} // namespace esiti
