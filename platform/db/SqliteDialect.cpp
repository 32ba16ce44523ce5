#include "platform/db/SqliteDialect.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "platform/db/DbErrors.h"
#include "platform/db/DbText.h"
#include "platform/os/Process.h"
#include "platform/os/SystemInfo.h"

namespace {

using dbtext::SameText;

enum class TTokenKind { Space, Comment, Word, Number, String, QuotedName, Variable, Param, Punct };

struct TToken {
    TTokenKind Kind;
    std::string Text;
};

[[noreturn]] void CannotRun(const std::string& why, const std::string& sql) {
    throw TDBXError(why + " in statement: " + sql, 0);
}

size_t QuotedEnd(const std::string& sql, size_t i, char close) {
    size_t j = i + 1;
    while (j < sql.size()) {
        if (sql[j] == close) {
            if (j + 1 < sql.size() && sql[j + 1] == close && close != ']') {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return sql.size();
}

std::vector<TToken> Tokenize(const std::string& sql) {
    std::vector<TToken> tokens;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        size_t j = i + 1;
        TTokenKind kind = TTokenKind::Punct;
        if (std::isspace(static_cast<unsigned char>(c))) {
            while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j])))
                ++j;
            kind = TTokenKind::Space;
        } else if (c == '-' && j < sql.size() && sql[j] == '-') {
            j = sql.find_first_of("\r\n", i);
            j = j == std::string::npos ? sql.size() : j;
            kind = TTokenKind::Comment;
        } else if (c == '/' && j < sql.size() && sql[j] == '*') {
            j = sql.find("*/", i + 2);
            j = j == std::string::npos ? sql.size() : j + 2;
            kind = TTokenKind::Comment;
        } else if (c == '\'') {
            j = QuotedEnd(sql, i, '\'');
            kind = TTokenKind::String;
        } else if (c == '"' || c == '[' || c == '`') {
            j = QuotedEnd(sql, i, c == '[' ? ']' : c);
            kind = TTokenKind::QuotedName;
        } else if (c == '@') {
            while (j < sql.size() && (sql[j] == '@' || dbtext::IsNameChar(sql[j])))
                ++j;
            kind = TTokenKind::Variable;
        } else if (c == '?') {
            kind = TTokenKind::Param;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (j < sql.size() && (dbtext::IsNameChar(sql[j]) || sql[j] == '.'))
                ++j;
            kind = TTokenKind::Number;
        } else if (dbtext::IsNameChar(c)) {
            while (j < sql.size() && dbtext::IsNameChar(sql[j]))
                ++j;
            kind = TTokenKind::Word;
        }
        tokens.push_back({kind, sql.substr(i, j - i)});
        i = j;
    }
    return tokens;
}

bool IsBlank(const TToken& t) {
    return t.Kind == TTokenKind::Space || t.Kind == TTokenKind::Comment;
}

bool IsWord(const TToken& t, std::string_view word) {
    return t.Kind == TTokenKind::Word && SameText(t.Text, word);
}

bool IsPunct(const TToken& t, char c) {
    return t.Kind == TTokenKind::Punct && t.Text.size() == 1 && t.Text[0] == c;
}

bool IsTableHint(const TToken& t) {
    static constexpr std::string_view hints[] = {
        "NOLOCK",       "READUNCOMMITTED", "UPDLOCK",   "ROWLOCK",          "READPAST", "READCOMMITTED",
        "HOLDLOCK",     "PAGLOCK",         "TABLOCK",   "TABLOCKX",         "XLOCK",    "NOWAIT",
        "SERIALIZABLE", "REPEATABLEREAD",  "FORCESEEK", "READCOMMITTEDLOCK"};
    if (t.Kind != TTokenKind::Word)
        return false;
    for (std::string_view hint : hints) {
        if (SameText(t.Text, hint))
            return true;
    }
    return false;
}

// Reads statements of one batch as token ranges and turns each into a step.
class TTranslator {
public:
    TTranslator(const std::string& sql, int spid) : FSql(sql), FSpid(spid), FTokens(Tokenize(sql)) {}

    std::vector<TSqliteStep> Run() {
        if (auto step = FrameworkBatch())
            return {*step};
        std::vector<TSqliteStep> steps;
        size_t start = 0;
        for (size_t i = 0; i <= FTokens.size(); ++i) {
            if (i == FTokens.size() || IsPunct(FTokens[i], ';')) {
                if (auto step = Statement(start, i))
                    steps.push_back(std::move(*step));
                start = i + 1;
            }
        }
        if (steps.empty())
            CannotRun("No statement", FSql);
        return steps;
    }

private:
    // Index of the next non-blank token at or after i within [i, end); end when none.
    size_t Skip(size_t i, size_t end) const {
        while (i < end && IsBlank(FTokens[i]))
            ++i;
        return i;
    }

    std::vector<size_t> Words(size_t begin, size_t end) const {
        std::vector<size_t> result;
        for (size_t i = begin; i < end; ++i) {
            if (!IsBlank(FTokens[i]))
                result.push_back(i);
        }
        return result;
    }

    const TToken& At(const std::vector<size_t>& words, size_t n) const {
        static const TToken none{TTokenKind::Space, ""};
        return n < words.size() ? FTokens[words[n]] : none;
    }

    // Batches the framework sends as a whole, known by their leading "/*Class.Method*/"
    // comment: the conditional savepoint and the rollback to the newest savepoint.
    std::optional<TSqliteStep> FrameworkBatch() const {
        if (FTokens.empty() || FTokens[0].Kind != TTokenKind::Comment || FTokens[0].Text.rfind("/*", 0) != 0)
            return std::nullopt;
        const std::string& comment = FTokens[0].Text;
        const bool beginTran = dbtext::FindNoCase(comment, ".BeginTran*/") != std::string::npos;
        const bool rollback = dbtext::FindNoCase(comment, ".Rollback*/") != std::string::npos;
        if (!beginTran && !rollback)
            return std::nullopt;
        const std::vector<size_t> words = Words(1, FTokens.size());
        for (size_t n = 0; n + 2 < words.size(); ++n) {
            const TToken& verb = At(words, n);
            const TToken& tran = At(words, n + 1);
            const bool isTran = IsWord(tran, "TRAN") || IsWord(tran, "TRANSACTION");
            if (!isTran)
                continue;
            const TToken& name = At(words, n + 2);
            if (name.Kind != TTokenKind::Word)
                continue;
            if (beginTran && IsWord(verb, "SAVE"))
                return TSqliteStep{TSqliteStep::TKind::Savepoint, name.Text, 0, 0};
            if (rollback && IsWord(verb, "ROLLBACK"))
                return TSqliteStep{TSqliteStep::TKind::RollbackTo, name.Text, 0, 0};
        }
        return std::nullopt;
    }

    // The SET options and transaction statements; nullopt for any other statement.
    std::optional<TSqliteStep> Control(const std::vector<size_t>& words, size_t begin, size_t end) const {
        if (IsWord(At(words, 0), "SET")) {
            if (IsWord(At(words, 1), "LOCK_TIMEOUT")) {
                const bool negative = IsPunct(At(words, 2), '-');
                const TToken& value = At(words, negative ? 3 : 2);
                if (value.Kind != TTokenKind::Number || value.Text.size() > 9 ||
                    words.size() != (negative ? 4u : 3u))
                    CannotRun("Invalid lock time-out", Slice(begin, end));
                const int ms = std::stoi(value.Text);
                return TSqliteStep{TSqliteStep::TKind::LockTimeOut, "", negative ? -ms : ms, 0};
            }
            if (IsWord(At(words, 1), "TRANSACTION") && IsWord(At(words, 2), "ISOLATION") &&
                IsWord(At(words, 3), "LEVEL")) {
                const bool dirty = IsWord(At(words, 4), "READ") && IsWord(At(words, 5), "UNCOMMITTED");
                return TSqliteStep{TSqliteStep::TKind::Isolation, "", dirty ? 1 : 0, 0};
            }
            CannotRun("Unsupported SET option", Slice(begin, end));
        }
        const bool tran = IsWord(At(words, 1), "TRAN") || IsWord(At(words, 1), "TRANSACTION");
        if (IsWord(At(words, 0), "BEGIN") && tran && words.size() == 2)
            return TSqliteStep{TSqliteStep::TKind::BeginTransaction, "", 0, 0};
        if (IsWord(At(words, 0), "COMMIT") && (words.size() == 1 || (tran && words.size() == 2)))
            return TSqliteStep{TSqliteStep::TKind::CommitTransaction, "", 0, 0};
        if (IsWord(At(words, 0), "ROLLBACK") && (words.size() == 1 || (tran && words.size() == 2)))
            return TSqliteStep{TSqliteStep::TKind::RollbackTransaction, "", 0, 0};
        const bool named = tran && words.size() == 3 && At(words, 2).Kind == TTokenKind::Word;
        if (IsWord(At(words, 0), "ROLLBACK") && named)
            return TSqliteStep{TSqliteStep::TKind::RollbackTo, At(words, 2).Text, 0, 0};
        if (IsWord(At(words, 0), "SAVE") && named)
            return TSqliteStep{TSqliteStep::TKind::Savepoint, At(words, 2).Text, 0, 0};
        return std::nullopt;
    }

    std::string Slice(size_t begin, size_t end) const {
        std::string text;
        for (size_t i = begin; i < end; ++i)
            text += FTokens[i].Text;
        return text;
    }

    std::optional<TSqliteStep> Statement(size_t begin, size_t end) {
        const std::vector<size_t> words = Words(begin, end);
        if (words.empty())
            return std::nullopt;
        if (auto control = Control(words, begin, end))
            return control;
        return Rewrite(begin, end);
    }

    // The table hint clause "WITH ( hint, ... )" or "( hint, ... )" starting at i; the index past
    // it, or i when none starts there.
    size_t HintClauseEnd(size_t i, size_t end) const {
        size_t j = i;
        if (IsWord(FTokens[j], "WITH"))
            j = Skip(j + 1, end);
        if (j >= end || !IsPunct(FTokens[j], '('))
            return i;
        bool any = false;
        j = Skip(j + 1, end);
        while (j < end && IsTableHint(FTokens[j])) {
            any = true;
            j = Skip(j + 1, end);
            if (j < end && IsPunct(FTokens[j], ','))
                j = Skip(j + 1, end);
        }
        if (!any || j >= end || !IsPunct(FTokens[j], ')'))
            return i;
        return j + 1;
    }

    TSqliteStep Rewrite(size_t begin, size_t end) {
        const std::string statement = Slice(begin, end);
        std::string out;
        out.reserve(statement.size() + 16);
        // LIMIT clauses waiting for the end of the parenthesis level their TOP stood at.
        std::vector<std::pair<int, std::string>> limits;
        int depth = 0;
        int params = 0;
        FLastWord = nullptr;
        for (size_t i = begin; i < end; ++i) {
            const TToken& t = FTokens[i];
            if (IsBlank(t)) {
                out += t.Text;
                continue;
            }
            const size_t hintEnd = HintClauseEnd(i, end);
            if (hintEnd != i && (IsWord(t, "WITH") ||
                                 (FLastWord != nullptr && (FLastWord->Kind == TTokenKind::Word ||
                                                           FLastWord->Kind == TTokenKind::QuotedName)))) {
                i = hintEnd - 1;
                continue;
            }
            if (t.Kind == TTokenKind::Punct) {
                if (t.Text == "(")
                    ++depth;
                if (t.Text == ")") {
                    if (!limits.empty() && limits.back().first == depth) {
                        out += limits.back().second;
                        limits.pop_back();
                    }
                    --depth;
                }
                out += t.Text;
                FLastWord = &t;
                continue;
            }
            if (t.Kind == TTokenKind::Param)
                ++params;
            if (t.Kind == TTokenKind::Variable) {
                out += Variable(t.Text, statement);
                FLastWord = &t;
                continue;
            }
            if (t.Kind == TTokenKind::Word || t.Kind == TTokenKind::QuotedName) {
                // "dbo." prefixes: the engine has one schema.
                const bool dbo = SameText(t.Text, "dbo") || SameText(t.Text, "[dbo]");
                if (dbo && i + 1 < end && IsPunct(FTokens[i + 1], '.')) {
                    ++i;
                    continue;
                }
                if (IsWord(t, "N") && i + 1 < end && FTokens[i + 1].Kind == TTokenKind::String)
                    continue;
                // "master..sysprocesses" and "master..sysdatabases": the connection's views.
                if (IsWord(t, "master") && i + 3 < end && IsPunct(FTokens[i + 1], '.') &&
                    IsPunct(FTokens[i + 2], '.') &&
                    (IsWord(FTokens[i + 3], "sysprocesses") || IsWord(FTokens[i + 3], "sysdatabases"))) {
                    i += 2;
                    continue;
                }
                if (IsWord(t, "TOP") && FLastWord != nullptr &&
                    (IsWord(*FLastWord, "SELECT") || IsWord(*FLastWord, "DISTINCT") ||
                     IsWord(*FLastWord, "ALL"))) {
                    i = Top(i, end, depth, limits, statement);
                    continue;
                }
                const size_t next = Skip(i + 1, end);
                const bool call = next < end && IsPunct(FTokens[next], '(');
                if (call && IsWord(t, "IsNull"))
                    out += "ifnull";
                else if (call && IsWord(t, "len"))
                    out += "length";
                else
                    out += t.Text;
                FLastWord = &t;
                continue;
            }
            out += t.Text;
            FLastWord = &t;
        }
        while (!limits.empty()) {
            if (limits.back().first != 0)
                CannotRun("Unbalanced parentheses", statement);
            out += limits.back().second;
            limits.pop_back();
        }
        return TSqliteStep{TSqliteStep::TKind::Sql, out, 0, params};
    }

    // Drops "TOP n" / "TOP (n)" at i and notes " LIMIT n" for the end of its level.
    size_t Top(size_t i, size_t end, int depth, std::vector<std::pair<int, std::string>>& limits,
               const std::string& statement) {
        size_t j = Skip(i + 1, end);
        bool paren = false;
        if (j < end && IsPunct(FTokens[j], '(')) {
            paren = true;
            j = Skip(j + 1, end);
        }
        if (j >= end || FTokens[j].Kind != TTokenKind::Number)
            CannotRun("TOP needs a number", statement);
        const std::string count = FTokens[j].Text;
        if (paren) {
            j = Skip(j + 1, end);
            if (j >= end || !IsPunct(FTokens[j], ')'))
                CannotRun("TOP needs a number", statement);
        }
        const size_t after = Skip(j + 1, end);
        if (after < end && (IsWord(FTokens[after], "PERCENT") || IsWord(FTokens[after], "WITH")))
            CannotRun("TOP with PERCENT or WITH TIES", statement);
        limits.emplace_back(depth, " LIMIT " + count);
        // The blank after the count goes with it.
        return j + 1 < end && FTokens[j + 1].Kind == TTokenKind::Space ? j + 1 : j;
    }

    std::string Variable(const std::string& name, const std::string& statement) const {
        if (SameText(name, "@@spid"))
            return std::to_string(FSpid);
        if (SameText(name, "@@trancount"))
            return "__trancount()";
        if (SameText(name, "@@identity"))
            return "last_insert_rowid()";
        if (SameText(name, "@@rowcount"))
            return "changes()";
        if (SameText(name, "@@error"))
            return "0";
        if (SameText(name, "@@version"))
            return "('SQLite ' || sqlite_version())";
        CannotRun("Unknown variable " + name, statement);
    }

    const std::string& FSql;
    int FSpid;
    std::vector<TToken> FTokens;
    const TToken* FLastWord = nullptr;
};

} // namespace

std::vector<TSqliteStep> TSqliteDialect::Translate(const std::string& sql, int spid) {
    return TTranslator(sql, spid).Run();
}

std::vector<std::string> TSqliteDialect::ServerCatalogueViews(int spid, const std::string& databaseName) {
    const auto quoted = [](const std::string& text) {
        std::string out = "'";
        for (char ch : text)
            out += ch == '\'' ? std::string("''") : std::string(1, ch);
        return out + "'";
    };
    const std::string exe = ExeFileName();
    const std::string program = exe.substr(exe.find_last_of('\\') + 1);
    return {"CREATE TEMP VIEW IF NOT EXISTS sysprocesses AS SELECT " + std::to_string(spid) +
                " AS spid, 0 AS blocked, 1 AS dbid, " + quoted(std::to_string(CurrentProcessId())) +
                " AS hostprocess, " + quoted(ComputerName()) + " AS hostname, " + quoted(program) +
                " AS program_name",
            "CREATE TEMP VIEW IF NOT EXISTS sysdatabases AS SELECT 1 AS dbid, " + quoted(databaseName) +
                " AS name"};
}
