/*
 * Answers the online settings from a fixed table whose row number is the setting's enum value. A
 * read asks the application for the row's key and passes the row's default along; while no
 * application exists, the default itself is the answer. LogOnce stands apart from the table and
 * keeps its own locked set of keys already used.
 */
#include "framework/online/OnlineSettings.h"

#include <array>
#include <mutex>
#include <set>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/StringUtils.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

struct SettingRow {
    OnlineSetting setting;
    const char* key;
    const char* fallback;
};

// The one place the built-in client secret and salt are written: they are settings with these defaults.
constexpr std::array kSettings = {
    SettingRow{OnlineSetting::PushUrl, "online.push_url", ""},
    SettingRow{OnlineSetting::PushClientId, "online.push_client_id", "qlx1-client"},
    SettingRow{OnlineSetting::PushClientSecret, "online.push_client_secret", "4Q7mWx2093LBd8K"},
    SettingRow{OnlineSetting::TelemetryUrl, "online.telemetry_url", ""},
    SettingRow{OnlineSetting::StatisticsUrl, "online.statistics_url", ""},
    SettingRow{OnlineSetting::DeviceIdSalt, "online.device_id_salt", "tulipgardenz417#8"},
    SettingRow{OnlineSetting::CaFile, "online.ca_file", ""},
    SettingRow{OnlineSetting::AllowSlackCerts, "online.allow_slack_certs", "false"},
    SettingRow{OnlineSetting::NewsBaseUrl, "online.news_base_url", ""},
    SettingRow{OnlineSetting::MoreGamesCatalogueUrl, "online.more_games_catalogue_url", ""},
    SettingRow{OnlineSetting::MoreGamesPageUrl, "online.more_games_page_url", ""},
    SettingRow{OnlineSetting::StoreLinkPrefix1, "online.store_link_prefix_1", ""},
    SettingRow{OnlineSetting::StoreLinkPrefix2, "online.store_link_prefix_2", ""},
};

// Rows are looked up by the setting's number, so each must sit at its own.
constexpr bool RowsInOrder() {
    for (size_t i = 0; i < kSettings.size(); ++i) {
        // A row for value 2 placed at index 1 gives 2 != 1, and the build stops.
        if (static_cast<size_t>(kSettings[i].setting) != i) return false;
    }
    return true;
}
// Checks the rows that are there; a value added at the end of the enum needs its row added with
// it.
static_assert(RowsInOrder());

const SettingRow& Row(OnlineSetting setting) {
    // The index is not checked, so the setting must be one of the named values.
    return kSettings[static_cast<size_t>(setting)];
}

}  // namespace

const char* OnlineSettingKey(OnlineSetting setting) {
    return Row(setting).key;
}

std::string GetOnlineSetting(OnlineSetting setting) {
    const SettingRow& row = Row(setting);
    if (gAppBase == nullptr) return row.fallback;
    // The application's properties are wide strings, so the default is widened on the way in and
    // the answer narrowed on the way out. Nothing is cached; a changed property shows at the next
    // call.
    return WStringToString(gAppBase->GetString(row.key, StringToWString(std::string_view(row.fallback))));
}

bool GetOnlineFlag(OnlineSetting setting) {
    // Only the exact text "true" makes the default true.
    const bool fallback = std::string_view(Row(setting).fallback) == "true";
    return gAppBase != nullptr ? gAppBase->GetBoolean(Row(setting).key, fallback) : fallback;
}

void LogOnce(const std::string& key, const std::string& text) {
    static std::mutex lock;
    static std::set<std::string> logged;
    {
        std::lock_guard hold(lock);
        // The key decides, not the text: a second text under a used key is dropped.
        if (!logged.insert(key).second) return;
    }
    // Logged after the lock is released, so a slow log does not hold up other threads.
    host::Log(text);
}

}  // namespace Kavo
