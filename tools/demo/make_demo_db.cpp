// make_demo_db: writes a deterministic stock-market database for demos and
// benchmarks.
//
//   make_demo_db [--rows N] [--seed S] OUT.db
//   make_demo_db --sales [--rows N] [--seed S] OUT.db
//
// Table "quotes" (category, name, date, time, open, close): about 8 categories
// of 10 to 40 companies each, quoted on the trading days (Monday to Friday) of
// the first half of 2005 at a few times per day; dates are texts like "05-1-3"
// and times like "09:30"; open and close follow a random walk per company.
// Table "companies" (name, category, employees) lists the companies.
//
// With --sales the file holds instead one table that is not about stock
// quotes: "sales" (region, store, product, department, date, quantity,
// amount, margin), the till receipts of a chain of shops over 2023 and 2024.
// Dates are "YYYY-MM-DD"; amount is the receipt total (negative for a
// return, NULL for a few receipts whose total was lost), margin the profit
// in percent of the amount (negative for items sold below cost).
//
// The same seed always gives the same file. The database is written to a
// temporary file in one transaction and renamed over OUT.db at the end, so a
// failed run never leaves a half-written database under the real name.

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and identical on every platform (the standard
// library's distributions are not), so a seed names one database everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next() {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform integer in [lo, hi].
    int between(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    /// Standard normal (Box-Muller).
    double normal() {
        double u1 = uniform();
        double u2 = uniform();
        if (u1 < 1e-300) u1 = 1e-300;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    uint64_t m_state;
};

struct Company {
    std::string name;
    std::string category;
    int employees;
    double price;
    double drift;
    double volatility;
};

const char* const kCategories[] = {"Banking",   "Chemicals", "Energy", "Food",
                                   "Insurance", "Media",     "Retail", "Technology"};
const char* const kFirst[] = {"Al",  "Bel", "Cor", "Dan", "El",  "Fen", "Gar", "Hal",  "Ir",
                              "Jor", "Kel", "Lum", "Mar", "Nor", "Or",  "Pel", "Quin", "Ros",
                              "Sal", "Tor", "Ul",  "Val", "Wes", "Xan", "Yor", "Zan"};
const char* const kSecond[] = {"amex",  "bright", "cast", "dale",  "ex",   "field", "gen",
                               "hurst", "ion",    "kin",  "lux",   "mont", "nova",  "on",
                               "port",  "quest",  "ra",   "stone", "tek",  "vale",  "wick"};
const char* const kSuffix[] = {"Corp", "Group", "Holdings", "Inc", "Ltd", "AG", "SA", "plc"};

template <size_t N> const char* pick(Random& r, const char* const (&list)[N]) {
    return list[r.next() % N];
}

std::vector<Company> makeCompanies(Random& r) {
    std::vector<Company> out;
    std::set<std::string> used;
    for (const char* category : kCategories) {
        int n = r.between(10, 40);
        for (int i = 0; i < n; ++i) {
            std::string name;
            do {
                name = std::string(pick(r, kFirst)) + pick(r, kSecond) + " " + pick(r, kSuffix);
            } while (!used.insert(name).second);
            Company c;
            c.name = name;
            c.category = category;
            c.employees = r.between(50, 120000);
            c.price = 5.0 + r.uniform() * 195.0;
            c.drift = (r.uniform() - 0.45) * 0.002;
            c.volatility = 0.004 + r.uniform() * 0.02;
            out.push_back(c);
        }
    }
    return out;
}

/// Trading days (Monday to Friday) of January to June 2005, as "05-m-d".
std::vector<std::string> tradingDays() {
    static const int monthDays[] = {31, 28, 31, 30, 31, 30};
    std::vector<std::string> days;
    int weekday = 5; // 1 January 2005 was a Saturday (0 = Monday)
    for (int m = 1; m <= 6; ++m) {
        for (int d = 1; d <= monthDays[m - 1]; ++d) {
            if (weekday < 5) days.push_back("05-" + std::to_string(m) + "-" + std::to_string(d));
            weekday = (weekday + 1) % 7;
        }
    }
    return days;
}

bool exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "make_demo_db: %s\n", err ? err : "SQL error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

struct Store {
    std::string region;
    std::string name;
    double footfall; // relative number of receipts
};

struct Product {
    const char* name;
    const char* department;
    double price;
    double margin; // percent
};

const Product kProducts[] = {
    {"Apples", "Produce", 2.4, 31},
    {"Bananas", "Produce", 1.9, 24},
    {"Tomatoes", "Produce", 3.1, 35},
    {"Salad", "Produce", 1.6, 42},
    {"Potatoes", "Produce", 2.8, 28},
    {"Sourdough", "Bakery", 4.2, 55},
    {"Croissants", "Bakery", 3.6, 61},
    {"Baguette", "Bakery", 1.8, 48},
    {"Milk", "Dairy", 1.3, 9},
    {"Cheddar", "Dairy", 5.9, 33},
    {"Yoghurt", "Dairy", 2.2, 27},
    {"Butter", "Dairy", 3.4, 18},
    {"Coffee beans", "Drinks", 11.5, 38},
    {"Orange juice", "Drinks", 3.9, 29},
    {"Sparkling water", "Drinks", 0.9, 52},
    {"Red wine", "Drinks", 12.9, 36},
    {"Detergent", "Household", 8.7, 22},
    {"Paper towels", "Household", 4.4, 19},
    {"Light bulbs", "Household", 6.2, 44},
    {"Batteries", "Household", 7.8, 47},
};

void makeStores(Random& r, std::vector<Store>& stores) {
    const char* const regions[] = {"North", "South", "East", "West", "Central"};
    const char* const towns[] = {
        "Ashford",   "Bramley",  "Carrow",    "Dunmore",     "Elmstead", "Fairhaven",
        "Glenrock",  "Harwick",  "Ivybridge", "Kestrel Bay", "Larkhill", "Millbrook",
        "Northam",   "Oakridge", "Pinewood",  "Queensbury",  "Redcliff", "Stonehaven",
        "Thornbury", "Upton",    "Westmere",  "Yarrow"};
    size_t town = 0;
    for (const char* region : regions) {
        const int n = r.between(3, 5);
        for (int i = 0; i < n && town < sizeof towns / sizeof towns[0]; ++i, ++town)
            stores.push_back({region, towns[town], 0.3 + r.uniform() * 1.7});
    }
}

bool writeSales(const std::string& path, long long rows, uint64_t seed) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "make_demo_db: cannot create %s\n", path.c_str());
        sqlite3_close(db);
        return false;
    }
    bool ok = exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                       "CREATE TABLE sales (region TEXT, store TEXT, product TEXT,"
                       " department TEXT, date TEXT, quantity INTEGER, amount REAL,"
                       " margin REAL);");
    Random r(seed);
    std::vector<Store> stores;
    makeStores(r, stores);
    double footfall = 0;
    for (const Store& s : stores)
        footfall += s.footfall;
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    sqlite3_stmt* insert = nullptr;
    if (ok && sqlite3_prepare_v2(db, "INSERT INTO sales VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1,
                                 &insert, nullptr) != SQLITE_OK)
        ok = false;
    char date[40];
    for (long long i = 0; i < rows && ok; ++i) {
        // Busier stores sell more; December sells most.
        double pick = r.uniform() * footfall;
        size_t s = 0;
        while (s + 1 < stores.size() && pick >= stores[s].footfall)
            pick -= stores[s++].footfall;
        const Product& p = kProducts[r.next() % (sizeof kProducts / sizeof kProducts[0])];
        const int year = 2023 + static_cast<int>(r.next() % 2);
        int month = r.between(1, 12);
        if (r.uniform() < 0.08) month = 12;
        const int day = r.between(1, monthDays[month - 1]);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        const int quantity = 1 + static_cast<int>(std::fabs(r.normal()) * 3);
        double amount = quantity * p.price * (0.9 + 0.2 * r.uniform());
        const bool isReturn = r.uniform() < 0.01;
        if (isReturn) amount = -amount;
        double margin = p.margin + 8 * r.normal();
        sqlite3_bind_text(insert, 1, stores[s].region.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, stores[s].name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, p.name, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, p.department, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, date, -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 6, isReturn ? -quantity : quantity);
        if (r.uniform() < 0.002)
            sqlite3_bind_null(insert, 7);
        else
            sqlite3_bind_double(insert, 7, std::round(amount * 100.0) / 100.0);
        sqlite3_bind_double(insert, 8, std::round(margin * 10.0) / 10.0);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT;");
    if (sqlite3_close(db) != SQLITE_OK) ok = false;
    return ok;
}

int usage() {
    std::fprintf(stderr, "usage: make_demo_db [--sales] [--rows N] [--seed S] OUT.db\n"
                         "  --sales   write the shop sales table instead of stock quotes\n"
                         "  --rows N  number of quotes or receipts (default 50000)\n"
                         "  --seed S  random seed (default 2005); equal seeds give equal files\n");
    return 2;
}

bool write(const std::string& path, long long rows, uint64_t seed) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "make_demo_db: cannot create %s\n", path.c_str());
        sqlite3_close(db);
        return false;
    }
    bool ok = exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                       "CREATE TABLE quotes (category TEXT, name TEXT, date TEXT, time TEXT,"
                       " open REAL, close REAL);"
                       "CREATE TABLE companies (name TEXT, category TEXT, employees INTEGER);");
    Random r(seed);
    std::vector<Company> companies = makeCompanies(r);
    std::vector<std::string> days = tradingDays();

    sqlite3_stmt* insert = nullptr;
    if (ok && sqlite3_prepare_v2(db, "INSERT INTO companies VALUES (?, ?, ?)", -1, &insert,
                                 nullptr) == SQLITE_OK) {
        for (const Company& c : companies) {
            sqlite3_bind_text(insert, 1, c.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, c.category.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 3, c.employees);
            ok = ok && sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
    } else {
        ok = false;
    }
    sqlite3_finalize(insert);
    insert = nullptr;

    // Enough quote times per day to reach the requested count; the walk runs
    // day by day, time by time, company by company. Slots beyond the count are
    // left out evenly over the whole half year, so every trading day appears.
    long long perTime = static_cast<long long>(companies.size()) * days.size();
    int timesPerDay = static_cast<int>((rows + perTime - 1) / perTime);
    if (timesPerDay < 1) timesPerDay = 1;
    int step = timesPerDay > 1 ? 390 / timesPerDay : 0; // 09:30 to 16:00
    if (timesPerDay > 1 && step < 1) step = 1;
    if (ok && sqlite3_prepare_v2(db, "INSERT INTO quotes VALUES (?, ?, ?, ?, ?, ?)", -1, &insert,
                                 nullptr) == SQLITE_OK) {
        long long written = 0;
        long long slot = 0;
        const long long slots = perTime * timesPerDay;
        // A day's movement is spread over its quote times.
        const double scale = 1.0 / std::sqrt(static_cast<double>(timesPerDay));
        char timeText[16];
        for (size_t d = 0; d < days.size() && written < rows && ok; ++d) {
            for (int t = 0; t < timesPerDay && written < rows && ok; ++t) {
                int minute = 9 * 60 + 30 + t * step;
                std::snprintf(timeText, sizeof timeText, "%02d:%02d", (minute / 60) % 24,
                              minute % 60);
                for (Company& c : companies) {
                    long long k = slot++;
                    if ((k + 1) * rows / slots == k * rows / slots) continue;
                    double open = c.price * (1.0 + 0.002 * scale * r.normal());
                    double close =
                        open * (1.0 + c.drift / timesPerDay + c.volatility * scale * r.normal());
                    if (close < 0.5) close = 0.5;
                    c.price = close;
                    sqlite3_bind_text(insert, 1, c.category.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(insert, 2, c.name.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(insert, 3, days[d].c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(insert, 4, timeText, -1, SQLITE_STATIC);
                    sqlite3_bind_double(insert, 5, std::round(open * 100.0) / 100.0);
                    sqlite3_bind_double(insert, 6, std::round(close * 100.0) / 100.0);
                    ok = sqlite3_step(insert) == SQLITE_DONE;
                    sqlite3_reset(insert);
                    ++written;
                }
            }
        }
    } else {
        ok = false;
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT;");
    if (sqlite3_close(db) != SQLITE_OK) ok = false;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    long long rows = 50000;
    uint64_t seed = 2005;
    std::string out;
    bool sales = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--sales") {
            sales = true;
        } else if ((a == "--rows" || a == "--seed") && i + 1 < argc) {
            char* end = nullptr;
            long long v = std::strtoll(argv[++i], &end, 10);
            if (!end || *end || v < 0) return usage();
            if (a == "--rows")
                rows = v;
            else
                seed = static_cast<uint64_t>(v);
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            out = a;
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();

    std::string tmp = out + ".tmp";
    std::remove(tmp.c_str());
    if (!(sales ? writeSales(tmp, rows, seed) : write(tmp, rows, seed))) {
        std::remove(tmp.c_str());
        return 1;
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::perror("make_demo_db: rename");
        std::remove(tmp.c_str());
        return 1;
    }
    std::printf("%s: %lld %s\n", out.c_str(), rows, sales ? "receipts" : "quotes");
    return 0;
}
