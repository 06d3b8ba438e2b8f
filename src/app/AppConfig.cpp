/*
 * Keeps one process-wide configuration, created and filled from its file by the first load() and
 * returned by later calls. read() parses lines into a key-to-value map that keeps the first value
 * of each key. value() and intValue() only look keys up, so the store changes after loading only
 * through setValue().
 */
#include "AppConfig.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <memory>
#include <sstream>

namespace {
// A function-local static, so the pointer starts out null and load() decides when the object is
// created; instance() reads the same pointer and stays null until then.
std::unique_ptr<AppConfig>& globalConfig() {
    static std::unique_ptr<AppConfig> config;
    return config;
}
} // namespace

AppConfig& AppConfig::load(const std::string& fileName) {
    auto& config = globalConfig();
    if (!config) {
        config = std::make_unique<AppConfig>();
        config->readFile(fileName);
    }
    return *config;
}

AppConfig* AppConfig::instance() {
    return globalConfig().get();
}

void AppConfig::read(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        // Only a line whose first two characters are "//" is a comment; an indented "//" line is
        // read as the key "//" with its next word as value.
        if (line.compare(0, 2, "//") == 0) continue;
        std::istringstream words(line);
        std::string key, value;
        // Lines with fewer than two words fail the extraction and are skipped; any words after the
        // second are never read.
        if (!(words >> key >> value)) continue;
        m_values.emplace(key, value); // keeps the first occurrence
    }
}

bool AppConfig::readFile(const std::string& fileName) {
    std::ifstream in(fileName);
    if (!in) return false;
    read(in);
    return true;
}

std::optional<std::string> AppConfig::value(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

int AppConfig::intValue(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return 0;
    const std::string& s = it->second;
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Accumulate in a wider type and clamp, so a long run of digits cannot overflow.
    long long n = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        n = n * 10 + (s[i] - '0');
        // The cap is INT_MAX + 1 rather than INT_MAX so that "-2147483648" negates to exactly
        // INT_MIN; "+99999999999" stops at 2147483648 and is then clamped to INT_MAX below.
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}
