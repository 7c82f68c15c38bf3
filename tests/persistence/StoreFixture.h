// A scratch data folder per test, universal time, a fixed hand-driven clock, and the two stores bound
// for the saved-key classes. Close() is a clean quit (the store flushes); Crash() loses what is pending.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "SaveEditing.h"
#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "persistence/Stores.h"

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Log lines that contain the needle.
inline int LogCount(const std::string& needle) {
    int n = 0;
    for (const std::string& line : engine::Log::Lines())
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

// What another process reading the file right now would see: key -> value, through its own connection.
inline std::map<std::string, std::string> ReadTable(const fs::path& db, const std::string& table) {
    std::map<std::string, std::string> rows;
    sqlite3* conn = nullptr;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << db;
        sqlite3_close(conn);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT key, CAST(value AS TEXT) FROM " + table;
    if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(conn);
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(conn);
    return rows;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        dir_ = save_editing::ScratchDir("persist");
        clock_.Set(engine::FromLocal({2026, 3, 1, 12, 0, 0, 0}));
    }
    void TearDown() override {
        Close();
        fs::remove_all(dir_);
    }

    void Open() {
        plain_ = engine::SettingsStore::Open(dir_.string(), clock_);
        if (!plainOnly_) secure_ = engine::EncryptedStore::Open(*plain_, dir_.string());
        Stores::Bind(plain_.get(), secure_.get(), &clock_);
    }
    void Close() {
        Stores::Bind(nullptr, nullptr, nullptr);
        secure_.reset();
        plain_.reset();
    }
    void Crash() {
        if (plain_) plain_->DiscardPending();
        Close();
    }
    void Reopen() {
        Close();
        Open();
    }

    fs::path Db() const { return dir_ / "settings.db"; }
    engine::SettingsStore& plain() { return *plain_; }
    engine::EncryptedStore& secure() { return *secure_; }

    // The settings store alone, without the key and its check value.
    bool plainOnly_ = false;
    fs::path dir_;
    engine::ManualClock clock_;
    std::unique_ptr<engine::SettingsStore> plain_;
    std::unique_ptr<engine::EncryptedStore> secure_;
};
