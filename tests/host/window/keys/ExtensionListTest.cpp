/*
 * Checks that ListsExtension matches an entire name between spaces and answers false for a null
 * list.
 */
#include "host/window/Presenter.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(ExtensionList, NamesOnlyWholeWords) {
    const char* list = "GL_OES_texture_npot_2D GL_X_GL_OES_texture_npot GL_OES_framebuffer_object EGL_last";
    EXPECT_TRUE(ListsExtension(list, "GL_OES_framebuffer_object"));
    // The last name ends with the text instead of a space.
    EXPECT_TRUE(ListsExtension(list, "EGL_last"));
    EXPECT_TRUE(ListsExtension(list, "GL_OES_texture_npot_2D"));
    EXPECT_FALSE(ListsExtension(list, "GL_OES_texture_npot"));  // only inside longer names
    // The start of a listed name is no match.
    EXPECT_FALSE(ListsExtension(list, "GL_OES_framebuffer"));
    EXPECT_FALSE(ListsExtension(nullptr, "EGL_last"));
}

}  // namespace
}  // namespace host
