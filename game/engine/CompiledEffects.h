#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/EffectDefinitions.h"

// The compiled effect files that fenk-bake writes and the game reads: "compiled/<file>.compiled". Little-endian,
// a 20-byte header ("FKFX", u16 version, u16 kind, u32 body length, u32 stored length, u32 CRC-32 of the body)
// and then one zlib stream that inflates to exactly the body. Each record of a body is one field-by-field routine
// that reads or writes it, so the two directions cannot drift apart; a reader checks every count, index and float
// and uses the body exactly, else it fails with a reason.

enum class CompiledKind : uint16_t { Reanimation = 1, ParticleEffect = 2, Trail = 3 };

constexpr uint16_t kCompiledVersion = 1;
constexpr size_t kCompiledHeaderSize = 20;
constexpr uint32_t kCompiledMaxBody = 16u << 20;
/// The most frames a compiled reanimation holds.
constexpr int32_t kCompiledMaxReanimFrames = 4096;

/// "compiled/" + the file + ".compiled": the extension of the source stays
/// ("compiled/particles/peasplat.xml.compiled").
std::string CompiledPathFor(const std::string& file);

// The game's side: the bytes of a whole file. On failure `error` names the file and the reason.
bool ReadCompiledReanim(const uint8_t* data, size_t size, const std::string& file, ReanimDefinition& out,
                        std::string& error);
bool ReadCompiledParticles(const uint8_t* data, size_t size, const std::string& file, ParticleDefinition& out,
                           std::string& error);
bool ReadCompiledTrail(const uint8_t* data, size_t size, const std::string& file, TrailDefinition& out,
                       std::string& error);

// The bodies alone, without header and stream (the fuzz targets read these).
bool ReadReanimBody(const uint8_t* data, size_t size, ReanimDefinition& out, std::string& reason);
bool ReadParticlesBody(const uint8_t* data, size_t size, ParticleDefinition& out, std::string& reason);
bool ReadTrailBody(const uint8_t* data, size_t size, TrailDefinition& out, std::string& reason);

// The baker's side: the whole file's bytes, or false with the reason when the record breaks a bound.
bool EncodeCompiledReanim(const ReanimDefinition& definition, std::vector<uint8_t>& bytes, std::string& reason);
bool EncodeCompiledParticles(const ParticleDefinition& definition, std::vector<uint8_t>& bytes, std::string& reason);
bool EncodeCompiledTrail(const TrailDefinition& definition, std::vector<uint8_t>& bytes, std::string& reason);

/// Encodes and replaces the file at `path` whole.
bool WriteCompiledReanim(const std::string& path, const ReanimDefinition& definition, std::string& error);
bool WriteCompiledParticles(const std::string& path, const ParticleDefinition& definition, std::string& error);
bool WriteCompiledTrail(const std::string& path, const TrailDefinition& definition, std::string& error);

/// The body inside a whole file of that kind; false with the reason when the wrapping is damaged.
bool UnwrapCompiled(const uint8_t* data, size_t size, CompiledKind kind, std::vector<uint8_t>& body,
                    std::string& reason);
/// A header and zlib stream around a body.
std::vector<uint8_t> WrapCompiled(CompiledKind kind, const std::vector<uint8_t>& body);
