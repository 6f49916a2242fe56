#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes mesh files for tests, field by field, with every count open to a lie: a count left unset is the true
// one, a set one is written as it stands whatever follows it.

namespace Kavo::Testing {

/// One filed vertex: 36 bytes, laid out as its piece's vertex format says.
using MeshTestVertex = std::array<uint8_t, 36>;

/// A pre-transformed vertex: x, y, z, w, then a 0xAARRGGBB colour at byte 16.
inline MeshTestVertex TransformedVertex(float x, float y, float z, float w, uint32_t argb) {
    MeshTestVertex vertex{};
    const float position[] = {x, y, z, w};
    std::memcpy(vertex.data(), position, sizeof position);
    std::memcpy(vertex.data() + 16, &argb, sizeof argb);
    return vertex;
}

/// A vertex of the format position x, y, z and diffuse colour: the colour as the bytes R, G, B, A at byte 12.
inline MeshTestVertex PositionColorVertex(float x, float y, float z, uint8_t red, uint8_t green, uint8_t blue,
                                          uint8_t alpha = 255) {
    MeshTestVertex vertex{};
    const float position[] = {x, y, z};
    std::memcpy(vertex.data(), position, sizeof position);
    const uint8_t color[] = {red, green, blue, alpha};
    std::memcpy(vertex.data() + 12, color, sizeof color);
    return vertex;
}

struct MeshTestPiece {
    std::string name;
    std::vector<std::pair<std::string, std::string>> properties;
    uint32_t vertexFormat = 0x0002 | 0x0040;  // position x, y, z and colour
    std::vector<MeshTestVertex> vertices;
    std::vector<uint16_t> indices;  // three per triangle
    bool present = true;            // written in version 2 only
    std::optional<int16_t> propertyCount;
    std::optional<int16_t> vertexCount;
    std::optional<int16_t> triangleCount;
};

struct MeshTestGroup {
    std::string name;
    std::vector<MeshTestPiece> pieces;
    std::optional<int16_t> pieceCount;
};

class MeshFileWriter {
public:
    static constexpr uint32_t kMagic = 0x3DBEEF00;

    /// The whole file. A piece that is not present is written as its present byte alone (version 2) or not at all.
    static std::string Write(int32_t version, const std::vector<MeshTestGroup>& groups,
                             std::optional<int16_t> groupCount = std::nullopt, uint32_t magic = kMagic) {
        MeshFileWriter out;
        out.U32(magic);
        out.U32(static_cast<uint32_t>(version));
        out.I16(groupCount.value_or(static_cast<int16_t>(groups.size())));
        for (const MeshTestGroup& group : groups) {
            out.Text(group.name);
            out.I16(group.pieceCount.value_or(static_cast<int16_t>(group.pieces.size())));
            for (const MeshTestPiece& piece : group.pieces) {
                if (version == 2) out.Byte(piece.present ? 1 : 0);
                if (piece.present || version != 2) out.Piece(piece);
            }
        }
        return out.mBytes;
    }

    /// A file of one group "body" with one present piece.
    static std::string WriteOnePiece(const MeshTestPiece& piece, int32_t version = 2) {
        return Write(version, {MeshTestGroup{"body", {piece}, std::nullopt}});
    }

private:
    void Piece(const MeshTestPiece& piece) {
        Text(piece.name);
        I16(piece.propertyCount.value_or(static_cast<int16_t>(piece.properties.size())));
        for (const auto& [key, value] : piece.properties) {
            Text(key);
            Text(value);
        }
        I16(0);  // read and ignored
        U32(piece.vertexFormat);
        I16(piece.vertexCount.value_or(static_cast<int16_t>(piece.vertices.size())));
        for (const MeshTestVertex& vertex : piece.vertices) mBytes.append(vertex.begin(), vertex.end());
        I16(piece.triangleCount.value_or(static_cast<int16_t>(piece.indices.size() / 3)));
        for (uint16_t index : piece.indices) I16(static_cast<int16_t>(index));
    }

    void Byte(uint8_t value) { mBytes.push_back(static_cast<char>(value)); }
    void I16(int16_t value) {
        const auto bits = static_cast<uint16_t>(value);
        Byte(static_cast<uint8_t>(bits));
        Byte(static_cast<uint8_t>(bits >> 8));
    }
    void U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>(value >> shift));
    }
    void Text(const std::string& text) {
        I16(static_cast<int16_t>(text.size()));
        mBytes += text;
    }

    std::string mBytes;
};

}  // namespace Kavo::Testing
