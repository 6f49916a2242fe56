// MD5 and SHA-256 over 64 KiB blocks beside OpenSSL's. Both take the processor's SHA extensions when it has them;
// reruns.txt runs this program again with OpenSSL's switched off through OPENSSL_ia32cap. On a processor with the
// extensions SHA-256 is therefore shown twice, against the peer with them (goal 0.9) and without (goal 0.6); on one
// without, the two runs would be the same and SHA-256 appears in the first only.
#include <benchmark/benchmark.h>
#include <cpuid.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "framework/foundation/Digest.h"

namespace {

constexpr int64_t kBlockBytes = 64 * 1024;
constexpr uint32_t kShaExtensionBit = 1u << 29;  // CPUID leaf 7, EBX; also the bit of OpenSSL's second word

const std::vector<uint8_t>& Block() {
    static const std::vector<uint8_t> block = [] {
        std::vector<uint8_t> bytes(kBlockBytes);
        uint32_t x = 2463534242u;
        for (uint8_t& b : bytes) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            b = static_cast<uint8_t>(x);
        }
        return bytes;
    }();
    return block;
}

bool ProcessorHasShaExtensions() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ebx & kShaExtensionBit) != 0;
}

// OPENSSL_ia32cap is "first[:second]"; a word written "~mask" clears those bits, a plain one replaces the word.
bool OpenSslShaExtensionsSwitchedOff() {
    const char* setting = std::getenv("OPENSSL_ia32cap");
    if (setting == nullptr) return false;
    const std::string_view text(setting);
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view second = text.substr(colon + 1);
    const bool clears = !second.empty() && second.front() == '~';
    if (clears) second.remove_prefix(1);
    const std::string word(second);
    const unsigned long long value = std::strtoull(word.c_str(), nullptr, 0);
    return clears ? (value & kShaExtensionBit) != 0 : (value & kShaExtensionBit) == 0;
}

template <typename Digest>
void Ours(benchmark::State& state, double goal) {
    const std::vector<uint8_t>& block = Block();
    uint8_t out[Digest::kDigestSize];
    for (auto _ : state) {
        Digest digest;
        digest.Update(block.data(), block.size());
        digest.Final(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * kBlockBytes);
    if (goal > 0) state.counters["goal"] = goal;
}

void Peer(benchmark::State& state, const char* name) {
    const std::vector<uint8_t>& block = Block();
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    uint8_t out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_DigestInit_ex2(context, md, nullptr);
        EVP_DigestUpdate(context, block.data(), block.size());
        EVP_DigestFinal_ex(context, out, &length);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(context);
    EVP_MD_free(md);
    state.SetBytesProcessed(state.iterations() * kBlockBytes);
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("Md5/ours/65536", [](benchmark::State& s) { Ours<Md5Digest>(s, 0.8); });
    benchmark::RegisterBenchmark("Md5/peer/65536", [](benchmark::State& s) { Peer(s, "MD5"); });

    const bool processorHasThem = ProcessorHasShaExtensions();
    const bool peerWithoutThem = !processorHasThem || OpenSslShaExtensionsSwitchedOff();
    if (processorHasThem || !OpenSslShaExtensionsSwitchedOff()) {
        const double goal = peerWithoutThem ? 0.6 : 0.9;
        benchmark::RegisterBenchmark("Sha256/ours/65536", [goal](benchmark::State& s) { Ours<Sha256Digest>(s, goal); });
        benchmark::RegisterBenchmark("Sha256/peer/65536", [](benchmark::State& s) { Peer(s, "SHA256"); });
    }
    return true;
}();

}  // namespace
