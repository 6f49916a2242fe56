/*
 * Checks which addresses may be shown for one allowed host, and how the host is cut out of an
 * address.
 */
#include <gtest/gtest.h>

#include "host/web/WebView.h"

namespace {

TEST(PageAddress, OnlyHttpsPagesOfTheGamesHostMayShow) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The whole host must match, in any letter case; a longer name that merely begins with it, or
    // a user name before it, is refused.
    for (const Case& c : {
             Case{"https://games.example/games/en/orrindel/ios/ipad", true},
             Case{"HTTPS://Games.Example/x", true},
             Case{"https://games.example:8443/x", false},  // another port is another host
             Case{"http://games.example/x", false},
             Case{"https://other.example/x", false},
             Case{"https://games.example.evil/x", false},
             Case{"https://user@games.example/x", false},
             Case{"https://evil@games.example/x", false},
             Case{"https://games.example/a b", false},
             Case{"https://games.example/\n", false},
             Case{"file:///etc/passwd", false},
             Case{"", false},
         }) {
        EXPECT_EQ(host::IsAllowedPageAddress(c.url, "games.example"), c.allowed) << c.url;
    }
    // With no host allowed, nothing is.
    EXPECT_FALSE(host::IsAllowedPageAddress("https://games.example/x", ""));
    EXPECT_EQ(host::AddressHost("https://h:1/p?q"), "h:1");
    // The host ends at the question mark, although a slash follows later.
    EXPECT_EQ(host::AddressHost("https://h?q=/x"), "h");
    EXPECT_EQ(host::AddressHost("no address"), "");
}

}  // namespace
