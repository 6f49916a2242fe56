#include "host/window/Presenter.h"

#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The GL calls each presenter makes, in order, taken down by stand-ins that this program gives in place of EGL's
// entry points: the presenters look every call up through eglGetProcAddress, and this program's own definition of it
// is the one they find. Arguments are written as numbers (enumerants in hex); pointers are left out.

namespace host {
namespace {

std::vector<std::string> gCalls;

// Joins the name and the arguments with a space and then commas: Note("glViewport", 0, 0, 1024,
// 768) gives "glViewport 0,0,1024,768". The format must match the expected lists to the letter.
template <typename... Args>
void Note(const char* name, Args... args) {
    std::ostringstream line;
    line << name;
    // With no arguments, as for glCreateProgram, the fold below is empty and the separator goes
    // unused.
    [[maybe_unused]] const char* separator = " ";
    ((line << separator << args, separator = ","), ...);
    gCalls.push_back(line.str());
}

// Lower case without leading zeros, so 16384 becomes "0x4000" and 5 becomes "0x5".
std::string Hex(unsigned int value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// Textures, shaders and programs draw on the same counter, so a name's number also shows the order
// in which the objects were made. It starts at 1 because 0 is GL's name for no object.
unsigned int gNextName = 1;

// Both APIs.
void Viewport(int x, int y, int width, int height) {
    Note("glViewport", x, y, width, height);
}
// A stream writes whole floats without a decimal point, so opaque black reads "0,0,0,1".
void ClearColor(float r, float g, float b, float a) {
    Note("glClearColor", r, g, b, a);
}
void Clear(unsigned int mask) {
    Note("glClear", Hex(mask));
}
void BindTexture(unsigned int target, unsigned int texture) {
    Note("glBindTexture", Hex(target), texture);
}
void DrawArrays(unsigned int mode, int first, int count) {
    Note("glDrawArrays", Hex(mode), first, count);
}
// Hands out names as a real GL would, since the presenter passes them on to later calls and the
// lists check them there.
void GenTextures(int count, unsigned int* textures) {
    for (int i = 0; i < count; ++i) textures[i] = gNextName++;
    Note("glGenTextures", count);
}
// The value comes as an int but holds an enumerant here, hence the cast and the hex.
void TexParameteri(unsigned int target, unsigned int name, int value) {
    Note("glTexParameteri", Hex(target), Hex(name), Hex(unsigned(value)));
}
void PixelStorei(unsigned int name, int value) {
    Note("glPixelStorei", Hex(name), value);
}
void TexImage2D(unsigned int target, int level, int internalFormat, int width, int height, int border,
                unsigned int format, unsigned int type, const void*) {
    Note("glTexImage2D", Hex(target), level, Hex(unsigned(internalFormat)), width, height, border, Hex(format),
         Hex(type));
}
void TexSubImage2D(unsigned int target, int level, int x, int y, int width, int height, unsigned int format,
                   unsigned int type, const void*) {
    Note("glTexSubImage2D", Hex(target), level, x, y, width, height, Hex(format), Hex(type));
}
// ES 1.1.
void Enable(unsigned int capability) {
    Note("glEnable", Hex(capability));
}
void TexEnvi(unsigned int target, unsigned int name, int value) {
    Note("glTexEnvi", Hex(target), Hex(name), Hex(unsigned(value)));
}
void EnableClientState(unsigned int array) {
    Note("glEnableClientState", Hex(array));
}
void VertexPointer(int size, unsigned int type, int stride, const void*) {
    Note("glVertexPointer", size, Hex(type), stride);
}
void TexCoordPointer(int size, unsigned int type, int stride, const void*) {
    Note("glTexCoordPointer", size, Hex(type), stride);
}
// ES 2.0.
void UseProgram(unsigned int program) {
    Note("glUseProgram", program);
}
void VertexAttribPointer(unsigned int index, int size, unsigned int type, unsigned char normalized, int stride,
                         const void*) {
    Note("glVertexAttribPointer", index, size, Hex(type), int(normalized), stride);
}
void EnableVertexAttribArray(unsigned int index) {
    Note("glEnableVertexAttribArray", index);
}
unsigned int CreateShader(unsigned int kind) {
    Note("glCreateShader", Hex(kind));
    return gNextName++;
}
void ShaderSource(unsigned int shader, int count, const char* const*, const int*) {
    Note("glShaderSource", shader, count);
}
void CompileShader(unsigned int shader) {
    Note("glCompileShader", shader);
}
// Answers 1 to whatever is asked, so that a compile status reads as success and the presenter goes
// on to link.
void GetShaderiv(unsigned int shader, unsigned int name, int* value) {
    *value = 1;
    Note("glGetShaderiv", shader, Hex(name));
}
// Ends the text at its first byte, so a caller that reads the log finds an empty string rather
// than whatever its buffer held.
void GetShaderInfoLog(unsigned int shader, int, int*, char* log) {
    log[0] = '\0';
    Note("glGetShaderInfoLog", shader);
}
void DeleteShader(unsigned int shader) {
    Note("glDeleteShader", shader);
}
unsigned int CreateProgram() {
    Note("glCreateProgram");
    return gNextName++;
}
void AttachShader(unsigned int program, unsigned int shader) {
    Note("glAttachShader", program, shader);
}
void BindAttribLocation(unsigned int program, unsigned int index, const char* name) {
    Note("glBindAttribLocation", program, index, name);
}
void LinkProgram(unsigned int program) {
    Note("glLinkProgram", program);
}
// As for shaders, 1 lets a link status read as success.
void GetProgramiv(unsigned int program, unsigned int name, int* value) {
    *value = 1;
    Note("glGetProgramiv", program, Hex(name));
}
void DeleteProgram(unsigned int program) {
    Note("glDeleteProgram", program);
}
// 0 is a location that GL may give, whereas -1 would say that the program has no such uniform.
int GetUniformLocation(unsigned int program, const char* name) {
    Note("glGetUniformLocation", program, name);
    return 0;
}
void Uniform1i(int location, int value) {
    Note("glUniform1i", location, value);
}

struct StandIn {
    const char* name;
    void* call;
};

template <typename Function>
StandIn Stand(const char* name, Function* call) {
    return {name, reinterpret_cast<void*>(call)};
}

const StandIn kStandIns[] = {
    Stand("glViewport", Viewport),
    Stand("glClearColor", ClearColor),
    Stand("glClear", Clear),
    Stand("glBindTexture", BindTexture),
    Stand("glDrawArrays", DrawArrays),
    Stand("glGenTextures", GenTextures),
    Stand("glTexParameteri", TexParameteri),
    Stand("glPixelStorei", PixelStorei),
    Stand("glTexImage2D", TexImage2D),
    Stand("glTexSubImage2D", TexSubImage2D),
    Stand("glEnable", Enable),
    Stand("glTexEnvi", TexEnvi),
    Stand("glEnableClientState", EnableClientState),
    Stand("glVertexPointer", VertexPointer),
    Stand("glTexCoordPointer", TexCoordPointer),
    Stand("glUseProgram", UseProgram),
    Stand("glVertexAttribPointer", VertexAttribPointer),
    Stand("glEnableVertexAttribArray", EnableVertexAttribArray),
    Stand("glCreateShader", CreateShader),
    Stand("glShaderSource", ShaderSource),
    Stand("glCompileShader", CompileShader),
    Stand("glGetShaderiv", GetShaderiv),
    Stand("glGetShaderInfoLog", GetShaderInfoLog),
    Stand("glDeleteShader", DeleteShader),
    Stand("glCreateProgram", CreateProgram),
    Stand("glAttachShader", AttachShader),
    Stand("glBindAttribLocation", BindAttribLocation),
    Stand("glLinkProgram", LinkProgram),
    Stand("glGetProgramiv", GetProgramiv),
    Stand("glDeleteProgram", DeleteProgram),
    Stand("glGetUniformLocation", GetUniformLocation),
    Stand("glUniform1i", Uniform1i),
};

}  // namespace
}  // namespace host

// Stands outside the namespaces and has C linkage, so that it carries the very symbol the
// presenters refer to. Names are compared in full, and an unknown one gives null.
extern "C" __eglMustCastToProperFunctionPointerType eglGetProcAddress(const char* name) {
    for (const host::StandIn& standIn : host::kStandIns) {
        if (std::strcmp(standIn.name, name) == 0) {
            return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(standIn.call);
        }
    }
    return nullptr;
}

namespace host {
namespace {

using Calls = std::vector<std::string>;

// Takes the left list by value and appends to the copy, so shared pieces such as kLetterbox stay
// as they are when lists are chained.
Calls operator+(Calls calls, const Calls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

// The overlay of 3 x 2 pixels into the area (10, 20, 300, 200) of a 1024 x 768 drawable, through texture `id`.
const Calls kLetterbox = {"glViewport 0,0,1024,768", "glClearColor 0,0,0,1", "glClear 0x4000",
                          "glViewport 10,548,300,200"};
// The texture's storage is made larger than the picture, 4 x 2 for 3 x 2, and holds no pixels at
// first; the sub-image call then fills the 3 x 2 corner.
Calls FirstUpload(int id) {
    const std::string texture = std::to_string(id);
    return {"glGenTextures 1",
            "glBindTexture 0xde1," + texture,
            "glTexParameteri 0xde1,0x2801,0x2601",
            "glTexParameteri 0xde1,0x2800,0x2601",
            "glTexParameteri 0xde1,0x2802,0x812f",
            "glTexParameteri 0xde1,0x2803,0x812f",
            "glTexImage2D 0xde1,0,0x1908,4,2,0,0x1908,0x1401",
            "glPixelStorei 0xcf5,4",
            "glTexSubImage2D 0xde1,0,0,0,3,2,0x1908,0x1401"};
}
// Neither a new name, nor parameters, nor storage: a second picture of the same size must go into
// the texture that is already there.
Calls NextUpload(int id) {
    return {"glBindTexture 0xde1," + std::to_string(id), "glPixelStorei 0xcf5,4",
            "glTexSubImage2D 0xde1,0,0,0,3,2,0x1908,0x1401"};
}
// Texturing, the texture and both arrays have to be set before the draw, which takes four
// vertices. Where the arrays point is not noted, so this list says nothing about the coordinates.
Calls Es1Quad(int id) {
    return {"glEnable 0xde1",
            "glBindTexture 0xde1," + std::to_string(id),
            "glTexEnvi 0x2300,0x2200,0x1e01",
            "glEnableClientState 0x8074",
            "glEnableClientState 0x8078",
            "glVertexPointer 2,0x1406,0",
            "glTexCoordPointer 2,0x1406,0",
            "glDrawArrays 0x5,0,4"};
}
// Attributes 0 and 1 each have two floats a vertex, tightly packed. Es2Quad(3, 4) means program 3
// with texture 4.
Calls Es2Quad(int program, int id) {
    return {"glUseProgram " + std::to_string(program),
            "glBindTexture 0xde1," + std::to_string(id),
            "glVertexAttribPointer 0,2,0x1406,0,0",
            "glVertexAttribPointer 1,2,0x1406,0,0",
            "glEnableVertexAttribArray 0",
            "glEnableVertexAttribArray 1",
            "glDrawArrays 0x5,0,4"};
}

struct PresenterCase {
    const char* api;
    // A function rather than a finished presenter, so that the test can reset the name counter
    // before anything is made.
    std::unique_ptr<Presenter> (*make)();
    Calls firstOverlay;  // the texture made and sized, then the picture drawn
    Calls nextOverlay;   // the same texture filled again
};

// gtest finds this by its name and uses it to print the parameter in messages; otherwise it would
// print the raw bytes of the struct.
void PrintTo(const PresenterCase& param, std::ostream* out) {
    *out << param.api;
}

class PresenterCalls : public ::testing::TestWithParam<PresenterCase> {};

TEST_P(PresenterCalls, AnOverlayIsLetterboxedUploadedAndDrawnInThisOrder) {
    const PresenterCase& param = GetParam();
    // Must come before make() and the first frame, or the names would carry on from the previous
    // case and miss the numbers in the lists.
    gNextName = 1;
    std::unique_ptr<Presenter> presenter = param.make();
    // A frame first, so that what the API makes once (ES 2.0's program) is behind the calls compared.
    presenter->Draw(FramebufferPicture{1, 7, 768, 1024, 1024, 1024}, Rect{0, 0, 1024, 768}, 1024, 768);
    const std::vector<uint32_t> pixels(3 * 2, 0xFF102030u);
    // The area counts y from the top and GL from the bottom, so the viewport in kLetterbox starts
    // at 768 - 20 - 200 = 548.
    const Rect area{10, 20, 300, 200};
    // Drops the lines of the first frame, whose calls are not compared.
    gCalls.clear();
    presenter->DrawOverlay(pixels.data(), 3, 2, area, 1024, 768);
    EXPECT_EQ(gCalls, param.firstOverlay);
    gCalls.clear();
    // Same size and same area again, so any difference from the first list comes from the texture
    // being kept.
    presenter->DrawOverlay(pixels.data(), 3, 2, area, 1024, 768);
    EXPECT_EQ(gCalls, param.nextOverlay);
}

// The function at the end names each case after its API, so a failure reads .../Es1 or .../Es2.
// gtest allows just letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Apis, PresenterCalls,
                         ::testing::Values(
                             // ES 1.1 turns texturing on before the upload as well as before the draw.
                             PresenterCase{"Es1", MakeEs1Presenter,
                                           kLetterbox + Calls{"glEnable 0xde1"} + FirstUpload(1) + Es1Quad(1),
                                           kLetterbox + Calls{"glEnable 0xde1"} + NextUpload(1) + Es1Quad(1)},
                             // ES 2.0's shaders and program took the names 1 to 3 in the first frame.
                             PresenterCase{"Es2", MakeEs2Presenter, kLetterbox + FirstUpload(4) + Es2Quad(3, 4),
                                           kLetterbox + NextUpload(4) + Es2Quad(3, 4)}),
                         [](const auto& info) { return std::string(info.param.api); });

}  // namespace
}  // namespace host
