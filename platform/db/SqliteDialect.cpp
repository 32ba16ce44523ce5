/*
 * Translates one batch of the server's SQL into steps the embedded engine can run. Tokenize splits
 * the text into tokens. TTranslator first marks each '+' that joins texts, then cuts the batch at
 * ';' and at batch statements and turns each statement into a step: DECLARE and SET @v become
 * variable steps, EXEC becomes one selected row of arguments, SET options and transaction words
 * become control steps, and anything else becomes rewritten SQL. FDeclared and FLastWord carry
 * state across the statements of one batch. TSqliteDialect adds the text of control actions,
 * session numbers and the process-list statements.
 */
#include "platform/db/SqliteDialect.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <optional>
#include <string_view>

#include "platform/db/DbErrors.h"
#include "platform/db/DbServerRoutines.h"
#include "platform/db/DbText.h"

namespace {

using dbtext::SameText;

// Space and Comment are the blank kinds. Punct covers any single character no other rule matches,
// so each punctuation mark is a token of its own.
enum class TTokenKind { Space, Comment, Word, Number, String, QuotedName, Variable, Param, Punct };

struct TToken {
    TTokenKind Kind;
    std::string Text;
};

// Every translation failure ends here with TDBXError, code 0, and the statement text. Being
// noreturn lets value-returning paths such as Convert and Variable end in it.
[[noreturn]] void CannotRun(const std::string& why, const std::string& sql) {
    throw TDBXError(why + " in statement: " + sql, 0);
}

// Gives the index just past the closing quote. A doubled quote inside, as in 'It''s', is skipped
// as one character, except for ']', where the first ']' always closes. An unclosed quote runs to
// the end of the text.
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

// Each token keeps its exact text, so joining all tokens gives back sql. Slice and Rewrite rely on
// this to copy unchanged parts.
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
            // An unclosed block comment takes the rest of the text.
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
            // Digits, a fraction and an exponent: a word written against the number ("5ORDER")
            // is a token of its own, as the server reads it.
            const auto digit = [&sql](size_t k) {
                return k < sql.size() && std::isdigit(static_cast<unsigned char>(sql[k])) != 0;
            };
            // A hexadecimal literal such as 0x1F is one Number token.
            if (c == '0' && j < sql.size() && (sql[j] == 'x' || sql[j] == 'X')) {
                ++j;
                while (j < sql.size() && std::isxdigit(static_cast<unsigned char>(sql[j])))
                    ++j;
            } else {
                while (digit(j))
                    ++j;
                if (j < sql.size() && sql[j] == '.') {
                    ++j;
                    while (digit(j))
                        ++j;
                }
                // An exponent is taken only when digits follow the e or its sign. "5e" is Number 5
                // followed by Word e, while "1e+5" is one Number; j += 2 steps past the e and the
                // sign or first digit.
                if (j < sql.size() && (sql[j] == 'e' || sql[j] == 'E') &&
                    (digit(j + 1) ||
                     (j + 1 < sql.size() && (sql[j + 1] == '+' || sql[j + 1] == '-') && digit(j + 2)))) {
                    j += 2;
                    while (digit(j))
                        ++j;
                }
            }
            kind = TTokenKind::Number;
        } else if (dbtext::IsNameChar(c)) {
            while (j < sql.size() && dbtext::IsNameChar(sql[j]))
                ++j;
            kind = TTokenKind::Word;
        }
        // Any other character leaves j at i + 1, giving a one-character Punct token.
        tokens.push_back({kind, sql.substr(i, j - i)});
        i = j;
    }
    return tokens;
}

bool IsBlank(const TToken& t) {
    return t.Kind == TTokenKind::Space || t.Kind == TTokenKind::Comment;
}

// Words compare without regard to case, so "select" matches "SELECT".
bool IsWord(const TToken& t, std::string_view word) {
    return t.Kind == TTokenKind::Word && SameText(t.Text, word);
}

bool IsPunct(const TToken& t, char c) {
    return t.Kind == TTokenKind::Punct && t.Text.size() == 1 && t.Text[0] == c;
}

// These are the words accepted inside a table hint clause. HintClauseEnd only recognises a clause
// made of these words alone.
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

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Same quoting as used for catalogue names: each quote is doubled inside single quotes.
std::string QuotedText(std::string_view text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// An object's name without brackets and without a leading "dbo." schema.
std::string ObjectName(std::string_view text) {
    // Brackets are removed anywhere in the text, so [dbo].[Customer] becomes dbo.Customer and then
    // Customer. Other schema prefixes stay in the name.
    std::string name;
    for (char c : text) {
        if (c != '[' && c != ']')
            name += c;
    }
    // The length check keeps a bare "dbo." as it is, since nothing would follow it.
    if (name.size() > 4 && SameText(name.substr(0, 4), "dbo."))
        name.erase(0, 4);
    return name;
}

// The condition on the looked-up sysobjects row that an object property tests; nullopt for one this
// catalogue cannot answer.
std::optional<std::string> PropertyCondition(std::string_view property) {
    // Property names match without regard to case. A name not listed gives nullopt, which
    // CatalogueCall turns into an error.
    static constexpr std::pair<std::string_view, std::string_view> properties[] = {
        {"IsUserTable", "looked_up.xtype = 'U'"},
        {"IsTable", "looked_up.xtype = 'U'"},
        {"IsView", "looked_up.xtype = 'V'"},
        {"IsProcedure", "looked_up.xtype = 'P'"},
        {"IsScalarFunction", "looked_up.xtype = 'FN'"},
        {"IsTrigger", "looked_up.xtype = 'TR'"},
        // The catalogue lists no constraint objects.
        {"IsConstraint", "0"},
        {"IsPrimaryKey", "0"},
        {"IsForeignKey", "0"},
        {"IsDefaultCnst", "0"},
        {"CnstIsDisabled", "0"},
        {"CnstIsNotRepl", "0"},
    };
    for (const auto& [name, condition] : properties) {
        if (SameText(name, property))
            return std::string(condition);
    }
    return std::nullopt;
}

// The engine's date text "yyyy-mm-dd hh:nn:ss.zzz" of a server date literal: "yyyymmdd" or
// "yyyy-mm-dd", then optionally hh:nn, :ss and ":zzz" or ".zzz".
std::optional<std::string> DateText(std::string_view text) {
    // Only the digits count. The separators '-', ':', '.', ' ' and 'T' are dropped, and any other
    // character rejects the text.
    std::string digits;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != '-' && c != ':' && c != '.' && c != ' ' && c != 'T')
            return std::nullopt;
    }
    // Between 8 and 17 digits are accepted, then padded with zeros to 17. Eight digits yyyymmdd
    // give "yyyy-mm-dd 00:00:00.000".
    if (digits.size() < 8 || digits.size() > 17)
        return std::nullopt;
    digits.resize(17, '0');
    // Only ranges are checked: month 1–12, day 1–31, hour to 23, minutes and seconds to 59. The
    // year and the day's fit with its month are not checked.
    const int month = std::stoi(digits.substr(4, 2));
    const int day = std::stoi(digits.substr(6, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31 || std::stoi(digits.substr(8, 2)) > 23 ||
        std::stoi(digits.substr(10, 2)) > 59 || std::stoi(digits.substr(12, 2)) > 59)
        return std::nullopt;
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2) + " " +
           digits.substr(8, 2) + ":" + digits.substr(10, 2) + ":" + digits.substr(12, 2) + "." +
           digits.substr(14, 3);
}

// Reads statements of one batch as token ranges and turns each into a step.
class TTranslator {
public:
    // FConcat has one flag per token. MarkConcatenation fills it before any statement is read, so
    // Rewrite can replace each marked '+' as it copies.
    TTranslator(const std::string& sql, int spid)
        : FSql(sql), FSpid(spid), FTokens(Tokenize(sql)), FConcat(FTokens.size(), false) {
        MarkConcatenation();
    }

    // A framework batch is recognised first and becomes the only step. Otherwise the tokens are
    // cut at each ';' (a ';' inside a string or comment is part of that token), and the last piece
    // ends at i == FTokens.size().
    std::vector<TSqliteStep> Run() {
        if (auto step = FrameworkBatch())
            return {*step};
        std::vector<TSqliteStep> steps;
        size_t start = 0;
        for (size_t i = 0; i <= FTokens.size(); ++i) {
            // Each ';'-separated piece may hold several batch statements, which BatchStatements
            // splits further.
            if (i == FTokens.size() || IsPunct(FTokens[i], ';')) {
                for (const auto& [from, to] : BatchStatements(start, i)) {
                    for (TSqliteStep& step : Statement(from, to))
                        steps.push_back(std::move(step));
                }
                start = i + 1;
            }
        }
        // A batch of only blanks, comments and semicolons yields no steps and throws.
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

    // Gives the indices of the non-blank tokens, so At(words, n) reads the n-th word regardless of
    // spacing and comments.
    std::vector<size_t> Words(size_t begin, size_t end) const {
        std::vector<size_t> result;
        for (size_t i = begin; i < end; ++i) {
            if (!IsBlank(FTokens[i]))
                result.push_back(i);
        }
        return result;
    }

    // Past the last word this gives an empty Space token. No IsWord or IsPunct test matches it, so
    // callers can look ahead without bounds checks.
    const TToken& At(const std::vector<size_t>& words, size_t n) const {
        static const TToken none{TTokenKind::Space, ""};
        return n < words.size() ? FTokens[words[n]] : none;
    }

    // Batches the framework sends as a whole, known by their leading "/*Class.Method*/"
    // comment: the conditional savepoint and the rollback to the newest savepoint.
    std::optional<TSqliteStep> FrameworkBatch() const {
        // The first token must be a block comment at the very start of the batch. A leading blank
        // or a line comment means an ordinary batch.
        if (FTokens.empty() || FTokens[0].Kind != TTokenKind::Comment || FTokens[0].Text.rfind("/*", 0) != 0)
            return std::nullopt;
        const std::string& comment = FTokens[0].Text;
        const bool beginTran = dbtext::FindNoCase(comment, ".BeginTran*/") != std::string::npos;
        const bool rollback = dbtext::FindNoCase(comment, ".Rollback*/") != std::string::npos;
        if (!beginTran && !rollback)
            return std::nullopt;
        // Searches the words after the comment for "VERB TRAN name". The first SAVE (for
        // BeginTran) or ROLLBACK (for Rollback) followed by a plain word name gives the one step,
        // and the rest of the batch is not translated.
        const std::vector<size_t> words = Words(1, FTokens.size());
        // n + 2 < words.size() ensures the name word exists before it is read.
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
        // SET must be LOCK_TIMEOUT or TRANSACTION ISOLATION LEVEL. SET @v is taken earlier in
        // Statement, so any other SET that reaches here throws.
        if (IsWord(At(words, 0), "SET")) {
            if (IsWord(At(words, 1), "LOCK_TIMEOUT")) {
                // "SET LOCK_TIMEOUT -1" arrives as '-' followed by Number 1 and gives Value -1.
                // The statement must end after the number, and at most 9 digits keep stoi within
                // int.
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
                // Only READ UNCOMMITTED gives 1; every other level gives 0.
                const bool dirty = IsWord(At(words, 4), "READ") && IsWord(At(words, 5), "UNCOMMITTED");
                return TSqliteStep{TSqliteStep::TKind::Isolation, "", dirty ? 1 : 0, 0};
            }
            CannotRun("Unsupported SET option", Slice(begin, end));
        }
        // BEGIN TRAN needs exactly two words, while COMMIT and ROLLBACK may also stand alone.
        // "BEGIN TRAN name" matches nothing here and falls through to Rewrite.
        const bool tran = IsWord(At(words, 1), "TRAN") || IsWord(At(words, 1), "TRANSACTION");
        if (IsWord(At(words, 0), "BEGIN") && tran && words.size() == 2)
            return TSqliteStep{TSqliteStep::TKind::BeginTransaction, "", 0, 0};
        if (IsWord(At(words, 0), "COMMIT") && (words.size() == 1 || (tran && words.size() == 2)))
            return TSqliteStep{TSqliteStep::TKind::CommitTransaction, "", 0, 0};
        if (IsWord(At(words, 0), "ROLLBACK") && (words.size() == 1 || (tran && words.size() == 2)))
            return TSqliteStep{TSqliteStep::TKind::RollbackTransaction, "", 0, 0};
        // A third word that is a plain Word names a savepoint for ROLLBACK or SAVE. A quoted name
        // does not match.
        const bool named = tran && words.size() == 3 && At(words, 2).Kind == TTokenKind::Word;
        if (IsWord(At(words, 0), "ROLLBACK") && named)
            return TSqliteStep{TSqliteStep::TKind::RollbackTo, At(words, 2).Text, 0, 0};
        if (IsWord(At(words, 0), "SAVE") && named)
            return TSqliteStep{TSqliteStep::TKind::Savepoint, At(words, 2).Text, 0, 0};
        return std::nullopt;
    }

    // Rebuilds the original text of a range, blanks included, for error messages and for Rewrite's
    // copy of the statement.
    std::string Slice(size_t begin, size_t end) const {
        std::string text;
        for (size_t i = begin; i < end; ++i)
            text += FTokens[i].Text;
        return text;
    }

    // The order of the tests matters: DECLARE, SET @v and EXEC are caught before Control, whose
    // SET branch would reject SET @v.
    std::vector<TSqliteStep> Statement(size_t begin, size_t end) {
        const std::vector<size_t> words = Words(begin, end);
        if (words.empty())
            return {};
        if (IsWord(At(words, 0), "DECLARE"))
            return Declare(words[0] + 1, end);
        if (IsWord(At(words, 0), "SET") && IsLocalVariable(At(words, 1)))
            return {SetVariable(words[1], end)};
        if (IsWord(At(words, 0), "EXEC") || IsWord(At(words, 0), "EXECUTE"))
            return {Exec(words[0] + 1, end)};
        if (auto control = Control(words, begin, end))
            return {*control};
        return {Rewrite(begin, end)};
    }

    // @@ names are server globals, handled by Variable, not batch variables.
    static bool IsLocalVariable(const TToken& t) {
        return t.Kind == TTokenKind::Variable && t.Text.rfind("@@", 0) != 0;
    }

    // The first word of a statement that ends the one before it inside a batch.
    bool StartsBatchStatement(size_t i, size_t end) const {
        // A SET counts only when the next non-blank token is a local variable. "SET NOCOUNT ON"
        // therefore does not split a statement.
        if (IsWord(FTokens[i], "DECLARE") || IsWord(FTokens[i], "EXEC") || IsWord(FTokens[i], "EXECUTE"))
            return true;
        const size_t next = Skip(i + 1, end);
        return IsWord(FTokens[i], "SET") && next < end && IsLocalVariable(FTokens[next]);
    }

    // The statements of [begin, end), which holds no ";": one, unless it holds batch statements
    // (DECLARE, SET @v, EXEC); after one of those, the next statement's first word starts it.
    std::vector<std::pair<size_t, size_t>> BatchStatements(size_t begin, size_t end) const {
        // Only words at parenthesis depth 0 count. The first word opens the first range at begin,
        // and a batch word opens a new range. SELECT, INSERT, UPDATE or DELETE opens a new range
        // only right after a batch statement. For example, "DECLARE @a INT SET @a = 1 SELECT @a"
        // gives three ranges, while "INSERT T SELECT 1" stays one.
        std::vector<std::pair<size_t, size_t>> ranges;
        size_t start = begin;
        int depth = 0;
        bool first = true;
        bool afterBatchStatement = false;
        for (size_t i = begin; i < end; ++i) {
            const TToken& t = FTokens[i];
            if (IsPunct(t, '('))
                ++depth;
            else if (IsPunct(t, ')'))
                --depth;
            if (depth != 0 || t.Kind != TTokenKind::Word)
                continue;
            const bool batchWord = StartsBatchStatement(i, end);
            static constexpr std::string_view statementWords[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
            bool starts = batchWord;
            for (std::string_view word : statementWords)
                starts = starts || (afterBatchStatement && IsWord(t, word));
            // afterBatchStatement changes only when a range starts, so it describes the statement
            // currently open.
            if (first || starts) {
                if (!first)
                    ranges.emplace_back(start, i);
                start = first ? begin : i;
                afterBatchStatement = batchWord;
            }
            first = false;
        }
        ranges.emplace_back(start, end);
        return ranges;
    }

    // DECLARE @a TYPE [= value], ...: a step per variable and one per initial value.
    std::vector<TSqliteStep> Declare(size_t begin, size_t end) {
        // Each comma-separated part at depth 0 declares one variable, and a type such as
        // DECIMAL(10, 2) keeps its inner comma. "DECLARE @a INT = 1, @b INT" gives Declare @a,
        // SetVariable @a, Declare @b.
        std::vector<TSqliteStep> steps;
        for (const auto& [from, to] : Parts(begin, end)) {
            const size_t name = Skip(from, to);
            if (name == to || !IsLocalVariable(FTokens[name]))
                CannotRun("DECLARE needs a variable", FSql);
            // The name is recorded before its initial value is translated, because SetVariable
            // throws for an undeclared name.
            FDeclared.push_back(dbtext::UpperCase(FTokens[name].Text));
            TSqliteStep declare;
            declare.Kind = TSqliteStep::TKind::Declare;
            declare.Variable = FTokens[name].Text;
            steps.push_back(declare);
            for (size_t i = name + 1; i < to; ++i) {
                if (IsPunct(FTokens[i], '=')) {
                    steps.push_back(SetVariable(name, to));
                    break;
                }
            }
        }
        return steps;
    }

    // @v = expression, from the variable at `name` to end.
    TSqliteStep SetVariable(size_t name, size_t end) {
        // The value is everything after the first '=' following the name, made into "SELECT expr".
        // "SET @a = ? * 2" gives "SELECT ? * 2" with ParamCount 1.
        if (!Declared(FTokens[name].Text))
            CannotRun("Undeclared variable " + FTokens[name].Text, FSql);
        size_t equals = Skip(name + 1, end);
        while (equals < end && !IsPunct(FTokens[equals], '='))
            equals = Skip(equals + 1, end);
        if (equals == end)
            CannotRun("SET needs a value", FSql);
        TSqliteStep step;
        step.Kind = TSqliteStep::TKind::SetVariable;
        step.Variable = FTokens[name].Text;
        step.Text = "SELECT " + Expression(equals + 1, end, step.ParamCount);
        return step;
    }

    // EXEC [schema.]name arg, ...: the arguments as one selected row; "@v OUTPUT" gives a
    // variable back.
    TSqliteStep Exec(size_t begin, size_t end) {
        // The name loop keeps the last part of a dotted name, so "EXEC dbo.MyProc" and "EXEC
        // [MyProc]" both give Procedure MyProc.
        TSqliteStep step;
        step.Kind = TSqliteStep::TKind::Exec;
        size_t i = Skip(begin, end);
        while (i < end &&
               (FTokens[i].Kind == TTokenKind::Word || FTokens[i].Kind == TTokenKind::QuotedName)) {
            step.Procedure = ObjectName(FTokens[i].Text);
            const size_t dot = Skip(i + 1, end);
            if (dot >= end || !IsPunct(FTokens[dot], '.')) {
                i = i + 1;
                break;
            }
            i = Skip(dot + 1, end);
        }
        if (step.Procedure.empty())
            CannotRun("EXEC needs a procedure", FSql);
        std::vector<std::string> values;
        // Each argument becomes one value of the selected row, in order. An "@v OUTPUT" argument
        // selects the variable's current value and records its name in Outputs at the same
        // position; other arguments record an empty name. "EXEC P 1, @x OUT" gives "SELECT 1, @x"
        // with Outputs {"", "@x"}.
        if (Skip(i, end) < end) {
            for (const auto& [from, to] : Parts(i, end)) {
                const std::vector<size_t> words = Words(from, to);
                const bool output = words.size() == 2 && IsLocalVariable(FTokens[words[0]]) &&
                                    (IsWord(FTokens[words[1]], "OUTPUT") || IsWord(FTokens[words[1]], "OUT"));
                if (output && !Declared(FTokens[words[0]].Text))
                    CannotRun("Undeclared variable " + FTokens[words[0]].Text, FSql);
                // "@p = value" arguments throw: values are passed by position only.
                if (words.size() > 1 && IsPunct(FTokens[words[1]], '=') && IsLocalVariable(FTokens[words[0]]))
                    CannotRun("Named procedure arguments", FSql);
                step.Outputs.push_back(output ? FTokens[words[0]].Text : std::string());
                values.push_back(output ? FTokens[words[0]].Text : Expression(from, to, step.ParamCount));
            }
        }
        step.Text = "SELECT ";
        for (size_t n = 0; n < values.size(); ++n)
            step.Text += (n == 0 ? "" : ", ") + values[n];
        // A procedure with no arguments still selects one row: "SELECT NULL".
        if (values.empty())
            step.Text += "NULL";
        return step;
    }

    // Names compare in upper case, so @Total and @TOTAL are the same variable.
    bool Declared(const std::string& name) const {
        return std::find(FDeclared.begin(), FDeclared.end(), dbtext::UpperCase(name)) != FDeclared.end();
    }

    // The table hint clause "WITH ( hint, ... )" or "( hint, ... )" starting at i; the index past
    // it, or i when none starts there.
    size_t HintClauseEnd(size_t i, size_t end) const {
        // The clause is a list of hint words separated by optional commas. An empty list, any
        // other word inside, or a missing ')' means no clause and returns i. A subquery or column
        // list in parentheses is therefore not taken for hints.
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

    // The index of the ")" that closes the "(" at open; end when it is not closed before end.
    size_t Closing(size_t open, size_t end) const {
        // The token at open must be the '(' itself. Gives end when no matching ')' comes before
        // end; callers treat that as unbalanced or as no operand.
        int depth = 0;
        for (size_t i = open; i < end; ++i) {
            if (IsPunct(FTokens[i], '('))
                ++depth;
            else if (IsPunct(FTokens[i], ')') && --depth == 0)
                return i;
        }
        return end;
    }

    // The token ranges of the arguments between the "(" at open and its ")" at close.
    std::vector<std::pair<size_t, size_t>> Arguments(size_t open, size_t close) const {
        return Parts(open + 1, close);
    }

    // [begin, end) split at the commas outside parentheses; none when it is blank.
    std::vector<std::pair<size_t, size_t>> Parts(size_t begin, size_t close) const {
        // A trailing part is added when it holds a non-blank token or when a comma came before it.
        // "a," gives two parts, the second blank, while an all-blank range gives none.
        std::vector<std::pair<size_t, size_t>> args;
        int depth = 0;
        size_t start = begin;
        for (size_t i = begin; i < close; ++i) {
            if (IsPunct(FTokens[i], '('))
                ++depth;
            else if (IsPunct(FTokens[i], ')'))
                --depth;
            else if (depth == 0 && IsPunct(FTokens[i], ',')) {
                args.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (Skip(start, close) < close || !args.empty())
            args.emplace_back(start, close);
        return args;
    }

    // The text of a string literal standing alone in [begin, end) (with or without N), unquoted.
    std::optional<std::string> Literal(size_t begin, size_t end) const {
        // Undoes the doubled quotes, so N'It''s' gives It's. Anything other than one string,
        // optionally after N, gives nullopt, including an expression or a variable.
        const std::vector<size_t> words = Words(begin, end);
        size_t n = 0;
        if (words.size() == 2 && IsWord(FTokens[words[0]], "N"))
            n = 1;
        if (words.size() != n + 1 || FTokens[words[n]].Kind != TTokenKind::String)
            return std::nullopt;
        const std::string& quoted = FTokens[words[n]].Text;
        std::string text;
        for (size_t i = 1; i + 1 < quoted.size(); ++i) {
            text += quoted[i];
            if (quoted[i] == '\'' && quoted[i + 1] == '\'')
                ++i;
        }
        return text;
    }

    // The rewritten text of [begin, end) without its surrounding blanks, as an expression; its '?'
    // count is added to params.
    std::string Expression(size_t begin, size_t end, int& params) {
        // Rewrite resets FLastWord, so it is restored afterwards. The calling Rewrite still needs
        // it to judge the next TOP or hint clause.
        begin = Skip(begin, end);
        while (end > begin && IsBlank(FTokens[end - 1]))
            --end;
        const TToken* lastWord = FLastWord;
        TSqliteStep step = Rewrite(begin, end);
        FLastWord = lastWord;
        params += step.ParamCount;
        return step.Text;
    }

    // The catalogue functions object_id, OBJECTPROPERTY and user_name, called with the "(" at
    // open: the engine's expression and the index of the closing ")"; nullopt for another name.
    std::optional<std::pair<std::string, size_t>> CatalogueCall(const TToken& name, size_t open, size_t end,
                                                                const std::string& statement, int& params) {
        // A server function registered under the same name takes precedence, and the call is left
        // as written.
        const bool objectId = IsWord(name, "object_id");
        const bool property = IsWord(name, "OBJECTPROPERTY");
        const bool userName = IsWord(name, "user_name");
        if ((!objectId && !property && !userName) || ServerFunctionRegistered(name.Text))
            return std::nullopt;
        const size_t close = Closing(open, end);
        if (close == end)
            CannotRun("Unbalanced parentheses", statement);
        const auto args = Arguments(open, close);
        // object_id and user_name take one argument and OBJECTPROPERTY takes two; any other count
        // throws.
        if (args.size() != (property ? 2u : 1u))
            CannotRun("Wrong number of arguments to " + name.Text, statement);
        // The look-ups name their own sysobjects apart, so that an argument such as
        // sysobjects.id still means the row of the statement's own sysobjects.
        if (objectId) {
            // A literal name may carry the schema and brackets: N'[dbo].[Customer]'.
            if (auto literal = Literal(args[0].first, args[0].second))
                return std::pair{"(SELECT looked_up.id FROM sysobjects AS looked_up WHERE looked_up.name = " +
                                     QuotedText(ObjectName(*literal)) + ")",
                                 close};
            // A non-literal argument, such as a variable or column, is compared as it stands,
            // without dropping a schema or brackets.
            return std::pair{"(SELECT looked_up.id FROM sysobjects AS looked_up WHERE looked_up.name = " +
                                 Expression(args[0].first, args[0].second, params) + ")",
                             close};
        }
        // user_name reads sysusers, whose only row is uid 1, 'dbo'. Any other uid gives NULL.
        if (userName)
            return std::pair{"(SELECT name FROM sysusers WHERE uid = " +
                                 Expression(args[0].first, args[0].second, params) + ")",
                             close};
        // The property must be a string literal named in PropertyCondition. OBJECTPROPERTY(id,
        // 'IsView') gives "(SELECT CASE WHEN looked_up.xtype = 'V' THEN 1 ELSE 0 END ...)", which
        // is NULL for an id with no row.
        const std::optional<std::string> which = Literal(args[1].first, args[1].second);
        const std::optional<std::string> condition = which ? PropertyCondition(*which) : std::nullopt;
        if (!condition)
            CannotRun("Unsupported object property", statement);
        return std::pair{"(SELECT CASE WHEN " + *condition +
                             " THEN 1 ELSE 0 END FROM sysobjects AS looked_up WHERE looked_up.id = " +
                             Expression(args[0].first, args[0].second, params) + ")",
                         close};
    }

    // " FROM" when the DELETE at i names its table without it, else nothing; a DELETE that
    // names a table and then joins others (DELETE T FROM T JOIN ...) the engine cannot run.
    std::string DeleteFrom(size_t i, size_t end, const std::string& statement) const {
        // "DELETE T WHERE ..." becomes "DELETE FROM T WHERE ...". "DELETE FROM T" and a bare
        // DELETE are left as they are. A second FROM throws only at depth 0; one inside a
        // subquery's parentheses is allowed.
        const size_t next = Skip(i + 1, end);
        if (next == end || IsWord(FTokens[next], "FROM"))
            return "";
        int depth = 0;
        for (size_t j = next; j < end; ++j) {
            if (IsPunct(FTokens[j], '('))
                ++depth;
            else if (IsPunct(FTokens[j], ')'))
                --depth;
            else if (depth == 0 && IsWord(FTokens[j], "FROM"))
                CannotRun("DELETE with a FROM list", statement);
        }
        return " FROM";
    }

    // CONVERT(type, value [, style]) with the "(" at open: the engine's expression and the
    // index of the closing ")".
    std::optional<std::pair<std::string, size_t>> Convert(size_t open, size_t end,
                                                          const std::string& statement, int& params) {
        // The arguments are a type, a value and an optional style. The style must be 112 on a text
        // type and yields strftime('%Y%m%d', value).
        const size_t close = Closing(open, end);
        if (close == end)
            CannotRun("Unbalanced parentheses", statement);
        const auto args = Arguments(open, close);
        if (args.size() < 2 || args.size() > 3)
            CannotRun("CONVERT needs a type and a value", statement);
        const std::vector<size_t> type = Words(args[0].first, args[0].second);
        if (type.empty() || FTokens[type[0]].Kind != TTokenKind::Word)
            CannotRun("CONVERT needs a type", statement);
        const std::string name = dbtext::UpperCase(FTokens[type[0]].Text);
        // The declared length: "VARCHAR(60)"; the server's default for a text is 30.
        int length = 30;
        // A text without a declared length is cut to 30 characters. CONVERT(VARCHAR(5), x) gives
        // "substr(CAST(x AS TEXT), 1, 5)", and VARCHAR(MAX) sets unlimited so no substr is added.
        if (type.size() >= 3 && IsPunct(FTokens[type[1]], '(') && FTokens[type[2]].Kind == TTokenKind::Number)
            length = std::stoi(FTokens[type[2]].Text);
        const bool unlimited =
            type.size() >= 3 && IsPunct(FTokens[type[1]], '(') && IsWord(FTokens[type[2]], "MAX");
        const bool text = name == "VARCHAR" || name == "NVARCHAR" || name == "CHAR" || name == "NCHAR";
        std::optional<std::string> style;
        if (args.size() == 3) {
            const std::vector<size_t> words = Words(args[2].first, args[2].second);
            if (words.size() == 1 && FTokens[words[0]].Kind == TTokenKind::Number)
                style = FTokens[words[0]].Text;
            if (!text || style != "112")
                CannotRun("Unsupported CONVERT style", statement);
        }
        const auto [from, to] = args[1];
        // The style branch comes before the type is looked at, so it returns for every text type,
        // CHAR and NCHAR included.
        if (style)
            return std::pair{"strftime('%Y%m%d', " + Expression(from, to, params) + ")", close};
        if (text) {
            if (name == "CHAR" || name == "NCHAR")
                CannotRun("CONVERT to a fixed-length text", statement);
            if (unlimited)
                return std::pair{"CAST(" + Expression(from, to, params) + " AS TEXT)", close};
            return std::pair{"substr(CAST(" + Expression(from, to, params) + " AS TEXT), 1, " +
                                 std::to_string(length) + ")",
                             close};
        }
        // DATETIME goes through DateTimeOf, which accepts only a string literal or a column name.
        if (name == "DATETIME" || name == "SMALLDATETIME")
            return std::pair{DateTimeOf(from, to, statement), close};
        static constexpr std::pair<std::string_view, std::string_view> numbers[] = {
            {"INT", "INTEGER"},     {"INTEGER", "INTEGER"}, {"SMALLINT", "INTEGER"}, {"TINYINT", "INTEGER"},
            {"BIGINT", "INTEGER"},  {"FLOAT", "REAL"},      {"REAL", "REAL"},        {"DECIMAL", "NUMERIC"},
            {"NUMERIC", "NUMERIC"}, {"MONEY", "NUMERIC"}};
        // BIT becomes a comparison with zero: any nonzero value gives 1, and NULL stays NULL.
        if (name == "BIT")
            return std::pair{"(CAST(" + Expression(from, to, params) + " AS INTEGER) <> 0)", close};
        // The other numeric types map to the engine's storage classes: the integer types to
        // INTEGER, FLOAT and REAL to REAL, and DECIMAL, NUMERIC and MONEY to NUMERIC. Any other
        // type throws.
        for (const auto& [server, engine] : numbers) {
            if (name == server)
                return std::pair{"CAST(" + Expression(from, to, params) + " AS " + std::string(engine) + ")",
                                 close};
        }
        CannotRun("Unsupported CONVERT type " + FTokens[type[0]].Text, statement);
    }

    // CONVERT(DATETIME, x) for a text literal or a column holding the server's date texts
    // ("yyyymmdd", "yyyymmdd hh:nn:ss:zzz", "yyyy-mm-dd hh:nn:ss.zzz"): the engine's date text.
    std::string DateTimeOf(size_t from, size_t to, const std::string& statement) {
        // A literal is checked and converted by DateText at translation time, so a text that is
        // not a date throws here.
        if (auto literal = Literal(from, to)) {
            if (auto date = DateText(*literal))
                return QuotedText(*date);
            CannotRun("Not a date: " + *literal, statement);
        }
        // Otherwise the words must alternate name, '.', name with an odd count, as in Col or
        // T.Col. Any other expression throws.
        const std::vector<size_t> words = Words(from, to);
        bool column = !words.empty();
        for (size_t n = 0; n < words.size(); ++n) {
            const TToken& w = FTokens[words[n]];
            const bool name = w.Kind == TTokenKind::Word || w.Kind == TTokenKind::QuotedName;
            column = column && (n % 2 == 0 ? name : IsPunct(w, '.'));
        }
        if (!column || words.size() % 2 == 0)
            CannotRun("CONVERT to DATETIME of an expression", statement);
        int params = 0;
        const std::string v = Expression(from, to, params);
        // At run time, a value starting with eight digits gets dashes after the year and month, so
        // "yyyymmdd hh:nn:ss" becomes "yyyy-mm-dd hh:nn:ss" before strftime reads it. Other values
        // reach strftime as they are.
        return "strftime('%Y-%m-%d %H:%M:%f', CASE WHEN " + v +
               " GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]*' THEN substr(" + v +
               ", 1, 4) || '-' || substr(" + v + ", 5, 2) || '-' || substr(" + v + ", 7) ELSE " + v + " END)";
    }

    // The end of the operand that starts at i (a literal, variable, parameter, qualified name,
    // call or parenthesised expression); i when none starts there.
    size_t OperandEnd(size_t i, size_t end) const {
        // A word takes in its dotted parts (a.b.c) and a following call's parentheses, so dbo.f(x)
        // ends after its ')'. N'text' is one operand. An unclosed '(' or any other punctuation
        // gives i, meaning no operand.
        const TToken& t = FTokens[i];
        switch (t.Kind) {
        case TTokenKind::String:
        case TTokenKind::Number:
        case TTokenKind::Variable:
        case TTokenKind::Param:
            return i + 1;
        case TTokenKind::Punct: {
            if (!IsPunct(t, '('))
                return i;
            const size_t close = Closing(i, end);
            return close == end ? i : close + 1;
        }
        case TTokenKind::Word:
        case TTokenKind::QuotedName: {
            const size_t next = Skip(i + 1, end);
            if (IsWord(t, "N") && next < end && FTokens[next].Kind == TTokenKind::String)
                return next + 1;
            size_t last = i;
            for (;;) {
                const size_t dot = Skip(last + 1, end);
                const size_t part = Skip(dot + 1, end);
                if (dot >= end || !IsPunct(FTokens[dot], '.') || part >= end ||
                    (FTokens[part].Kind != TTokenKind::Word && FTokens[part].Kind != TTokenKind::QuotedName))
                    break;
                last = part;
            }
            const size_t open = Skip(last + 1, end);
            if (open < end && IsPunct(FTokens[open], '(')) {
                const size_t close = Closing(open, end);
                return close == end ? last + 1 : close + 1;
            }
            return last + 1;
        }
        default:
            return i;
        }
    }

    // Whether the operand [begin, end) is a text: a literal, a call of a text function, a
    // conversion to a text, ISNULL with a text, or parentheses around a concatenation.
    bool IsText(size_t begin, size_t end) const {
        const size_t i = Skip(begin, end);
        if (i == end)
            return false;
        // A lone N word counts as text only when a string follows it, making the operand longer
        // than one token.
        const TToken& t = FTokens[i];
        if (t.Kind == TTokenKind::String || (IsWord(t, "N") && OperandEnd(i, end) > i + 1))
            return true;
        // A parenthesised operand ends at its ')' (OperandEnd gives close + 1), so the inner chain
        // runs from begin + 1 to end - 1.
        if (IsPunct(t, '('))
            return ChainIsText(i + 1, end - 1);
        if (t.Kind != TTokenKind::Word)
            return false;
        // A word not followed by '(' is not known to be text, so col1 + col2 keeps its '+'.
        const size_t open = Skip(i + 1, end);
        if (open >= end || !IsPunct(FTokens[open], '('))
            return false;
        static constexpr std::string_view textFunctions[] = {
            "LTRIM", "RTRIM",   "TRIM",      "UPPER", "LOWER", "SUBSTRING", "SUBSTR",    "LEFT",  "RIGHT",
            "SPACE", "REPLACE", "REPLICATE", "CHAR",  "NCHAR", "STR",       "QUOTENAME", "STUFF", "REVERSE"};
        for (std::string_view name : textFunctions) {
            if (SameText(t.Text, name))
                return true;
        }
        // For CONVERT and CAST, a text type name anywhere in the arguments counts, as in CAST(x AS
        // VARCHAR(10)).
        const auto args = Arguments(open, end - 1);
        if ((IsWord(t, "CONVERT") || IsWord(t, "CAST")) && !args.empty()) {
            for (size_t w : Words(args[0].first, args.back().second)) {
                for (std::string_view type : {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT"}) {
                    if (IsWord(FTokens[w], type))
                        return true;
                }
            }
            return false;
        }
        // ISNULL(a, 'x') is text when any argument's '+' chain holds a text operand.
        if (IsWord(t, "ISNULL") || IsWord(t, "IFNULL") || IsWord(t, "COALESCE")) {
            for (const auto& [from, to] : args) {
                if (ChainIsText(from, to))
                    return true;
            }
        }
        return false;
    }

    // The operands of the "+" chain starting at i; empty when no operand starts there.
    std::vector<std::pair<size_t, size_t>> Chain(size_t i, size_t end, std::vector<size_t>* pluses) const {
        // Collects operands joined by '+' and records each '+' in pluses when a list is passed. A
        // '+' with nothing after it ends the chain. "'a' + b + c" gives three operands and two
        // pluses.
        std::vector<std::pair<size_t, size_t>> operands;
        for (;;) {
            const size_t operandEnd = OperandEnd(i, end);
            if (operandEnd == i)
                break;
            operands.emplace_back(i, operandEnd);
            const size_t plus = Skip(operandEnd, end);
            const size_t next = Skip(plus + 1, end);
            if (plus >= end || !IsPunct(FTokens[plus], '+') || next >= end)
                break;
            if (pluses != nullptr)
                pluses->push_back(plus);
            i = next;
        }
        return operands;
    }

    bool ChainIsText(size_t begin, size_t end) const {
        const size_t i = Skip(begin, end);
        if (i >= end)
            return false;
        for (const auto& [from, to] : Chain(i, end, nullptr)) {
            if (IsText(from, to))
                return true;
        }
        return false;
    }

    // Marks the "+" of every chain with a text operand, to be written as "||".
    void MarkConcatenation() {
        // Starts a chain at every non-blank token, so chains inside parentheses and arguments are
        // checked too. Marking is all or nothing within a chain: "1 + 2 + 'x'" marks both pluses,
        // giving "1 || 2 || 'x'".
        const size_t end = FTokens.size();
        for (size_t i = 0; i < end; ++i) {
            if (IsBlank(FTokens[i]))
                continue;
            std::vector<size_t> pluses;
            const auto operands = Chain(i, end, &pluses);
            if (pluses.empty())
                continue;
            bool text = false;
            for (const auto& [from, to] : operands)
                text = text || IsText(from, to);
            if (text) {
                for (size_t plus : pluses)
                    FConcat[plus] = true;
            }
        }
    }

    // Whether the hint clause [begin, end) asks for update locks.
    bool TakesRowLock(size_t begin, size_t end) const {
        // Only UPDLOCK and XLOCK take a lock. HOLDLOCK, ROWLOCK and the other hints are dropped
        // without one.
        for (size_t i = begin; i < end; ++i) {
            if (IsWord(FTokens[i], "UPDLOCK") || IsWord(FTokens[i], "XLOCK"))
                return true;
        }
        return false;
    }

    // The lock of the table reference whose name or alias is at `reference`, in the SELECT
    // [begin, end): the table's name and a text selecting the rowids of the rows the statement
    // reads from its FROM clause (up to ORDER BY, GROUP BY or UNION).
    TSqliteRowLock RowLock(size_t begin, size_t end, size_t reference) {
        // The FROM text runs from the first depth-0 FROM up to ORDER, GROUP or UNION. Joins and
        // WHERE stay in it, so the locked rows are the rows the statement reads.
        size_t from = end;
        size_t until = end;
        int depth = 0;
        for (size_t i = begin; i < end; ++i) {
            if (IsPunct(FTokens[i], '('))
                ++depth;
            else if (IsPunct(FTokens[i], ')'))
                --depth;
            else if (depth == 0 && from == end && IsWord(FTokens[i], "FROM"))
                from = i;
            else if (depth == 0 && from != end &&
                     (IsWord(FTokens[i], "ORDER") || IsWord(FTokens[i], "GROUP") ||
                      IsWord(FTokens[i], "UNION"))) {
                until = i;
                break;
            }
        }
        // "T", "T A" or "T AS A": the table stands before its alias.
        std::string table = ObjectName(FTokens[reference].Text);
        // Walks back over blanks and an AS from the reference. In "Customer C WITH (UPDLOCK)" the
        // reference is C and the table is Customer. In "FROM Customer WITH (UPDLOCK)" the word
        // before is FROM, so the reference itself names the table.
        size_t before = reference;
        while (before > begin && IsBlank(FTokens[before - 1]))
            --before;
        if (before > begin) {
            size_t name = before - 1;
            if (IsWord(FTokens[name], "AS")) {
                while (name > begin && IsBlank(FTokens[name - 1]))
                    --name;
                name = name > begin ? name - 1 : name;
            }
            static constexpr std::string_view keywords[] = {"FROM", "JOIN", "APPLY", "AS"};
            bool keyword = false;
            for (std::string_view word : keywords)
                keyword = keyword || IsWord(FTokens[name], word);
            if (!keyword &&
                (FTokens[name].Kind == TTokenKind::Word || FTokens[name].Kind == TTokenKind::QuotedName))
                table = ObjectName(FTokens[name].Text);
        }
        TSqliteRowLock lock;
        lock.Table = table;
        // Gives, for example, "SELECT C.rowid FROM Customer C WHERE C.Id = ?", with its own '?'
        // count. The nested rewrite drops the hint again, and since its text starts with FROM, it
        // collects no locks of its own.
        lock.Text =
            "SELECT " + FTokens[reference].Text + ".rowid " + Expression(from, until, lock.ParamCount);
        return lock;
    }

    TSqliteStep Rewrite(size_t begin, size_t end) {
        // Copies tokens into out one by one, replacing or dropping forms only the server knows.
        // depth tracks parentheses so a TOP's LIMIT lands at the ')' closing its level. FLastWord
        // holds the previous non-blank token for the TOP and hint decisions.
        const std::string statement = Slice(begin, end);
        std::string out;
        out.reserve(statement.size() + 16);
        // LIMIT clauses waiting for the end of the parenthesis level their TOP stood at.
        std::vector<std::pair<int, std::string>> limits;
        int depth = 0;
        int params = 0;
        FLastWord = nullptr;
        // The table references (their last name or alias) read with a row lock.
        std::vector<size_t> locked;
        bool readsProcesses = false;
        const size_t first = Skip(begin, end);
        for (size_t i = begin; i < end; ++i) {
            const TToken& t = FTokens[i];
            if (IsBlank(t)) {
                out += t.Text;
                continue;
            }
            // "5ORDER" tokenizes as Number then Word; the added space keeps them apart in the
            // output.
            if (i > begin && t.Kind == TTokenKind::Word && FTokens[i - 1].Kind == TTokenKind::Number)
                out += ' ';
            if (i == first && IsWord(t, "DELETE")) {
                out += t.Text + DeleteFrom(i, end, statement);
                FLastWord = &t;
                continue;
            }
            // A '+' marked by MarkConcatenation is written as the engine's "||".
            if (FConcat[i]) {
                out += "||";
                FLastWord = &t;
                continue;
            }
            // "WITH (hints)" is dropped anywhere. A bare "(hints)" is dropped only right after a
            // word or quoted name, such as a table or its alias.
            const size_t hintEnd = HintClauseEnd(i, end);
            if (hintEnd != i && (IsWord(t, "WITH") ||
                                 (FLastWord != nullptr && (FLastWord->Kind == TTokenKind::Word ||
                                                           FLastWord->Kind == TTokenKind::QuotedName)))) {
                // Locks of the statement's own FROM clause; a subquery's rows are not locked.
                if (depth == 0 && FLastWord != nullptr && TakesRowLock(i, hintEnd))
                    locked.push_back(static_cast<size_t>(FLastWord - FTokens.data()));
                i = hintEnd - 1;
                continue;
            }
            if (t.Kind == TTokenKind::Punct) {
                if (t.Text == "(")
                    ++depth;
                // At a ')' whose depth matches the newest pending TOP, its LIMIT goes in before
                // the ')'. "(SELECT TOP 5 a FROM t) x" gives "(SELECT a FROM t LIMIT 5) x".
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
            // Each '?' counts toward the step's ParamCount. Its text is still copied by the final
            // line of the loop.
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
                // "dbo." is dropped only when the dot directly follows, so dbo.Customer gives
                // Customer.
                if (dbo && i + 1 < end && IsPunct(FTokens[i + 1], '.')) {
                    ++i;
                    continue;
                }
                // The N before a string is dropped, and the string itself is copied on the next
                // pass.
                if (IsWord(t, "N") && i + 1 < end && FTokens[i + 1].Kind == TTokenKind::String)
                    continue;
                // "master..sysprocesses" and "master..sysdatabases": the connection's views.
                if (IsWord(t, "master") && i + 3 < end && IsPunct(FTokens[i + 1], '.') &&
                    IsPunct(FTokens[i + 2], '.') &&
                    (IsWord(FTokens[i + 3], "sysprocesses") || IsWord(FTokens[i + 3], "sysdatabases"))) {
                    // "master..sysprocesses" and "master..sysdatabases" keep only the last word.
                    // Only sysprocesses sets the step's ReadsProcesses flag.
                    readsProcesses = readsProcesses || IsWord(FTokens[i + 3], "sysprocesses");
                    i += 2;
                    continue;
                }
                // TOP is taken only right after SELECT, DISTINCT or ALL, where the server allows
                // it.
                if (IsWord(t, "TOP") && FLastWord != nullptr &&
                    (IsWord(*FLastWord, "SELECT") || IsWord(*FLastWord, "DISTINCT") ||
                     IsWord(*FLastWord, "ALL"))) {
                    i = Top(i, end, depth, limits, statement);
                    continue;
                }
                // INFORMATION_SCHEMA.X: the connection's view information_schema_x.
                if (IsWord(t, "INFORMATION_SCHEMA") && i + 2 < end && IsPunct(FTokens[i + 1], '.') &&
                    FTokens[i + 2].Kind == TTokenKind::Word) {
                    // "INFORMATION_SCHEMA.COLUMNS" gives information_schema_columns, with the view
                    // name lower-cased.
                    out += "information_schema_" + Lower(FTokens[i + 2].Text);
                    i += 2;
                    FLastWord = &FTokens[i];
                    continue;
                }
                const size_t next = Skip(i + 1, end);
                const bool call = next < end && IsPunct(FTokens[next], '(');
                if (call) {
                    // Catalogue functions are tried first, then CONVERT. A replacement covers
                    // every token up to its ')', so i jumps there.
                    auto replaced = CatalogueCall(t, next, end, statement, params);
                    if (!replaced && IsWord(t, "CONVERT"))
                        replaced = Convert(next, end, statement, params);
                    if (replaced) {
                        out += replaced->first;
                        i = replaced->second;
                        FLastWord = &FTokens[i];
                        continue;
                    }
                }
                // IsNull and len are renamed only as calls, so a column named len keeps its name.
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
        // Limits still pending belong to depth 0 and are appended at the end: "SELECT TOP 10 *
        // FROM t" gives "SELECT * FROM t LIMIT 10". A pending limit at any other depth means an
        // unclosed '('.
        while (!limits.empty()) {
            if (limits.back().first != 0)
                CannotRun("Unbalanced parentheses", statement);
            out += limits.back().second;
            limits.pop_back();
        }
        TSqliteStep step{TSqliteStep::TKind::Sql, out, 0, params};
        step.ReadsProcesses = readsProcesses;
        // Only a SELECT reads rows with a lock; a statement that changes rows locks them itself.
        if (first < end && IsWord(FTokens[first], "SELECT")) {
            // Each locked reference adds a TSqliteRowLock naming its table and selecting the
            // rowids it reads.
            for (size_t reference : locked)
                step.Locks.push_back(RowLock(begin, end, reference));
        }
        return step;
    }

    // Drops "TOP n" / "TOP (n)" at i and notes " LIMIT n" for the end of its level.
    size_t Top(size_t i, size_t end, int depth, std::vector<std::pair<int, std::string>>& limits,
               const std::string& statement) {
        // Accepts "TOP n" or "TOP (n)" with a Number only. TOP @v or TOP (expression) throw, as do
        // PERCENT and WITH TIES. The LIMIT is recorded at the current depth.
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
        // Globals become engine expressions: @@spid becomes the number given to Translate,
        // @@identity becomes last_insert_rowid(), @@rowcount becomes changes(), and @@error
        // becomes 0. A local variable must have been declared earlier in the batch.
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
        // A batch variable is a named parameter of the engine, bound by the driver.
        if (IsLocalVariable(TToken{TTokenKind::Variable, name}) && Declared(name))
            return name;
        CannotRun("Unknown variable " + name, statement);
    }

    // Holds a reference, so the text must outlive the translator, as it does within the one
    // expression in Translate.
    const std::string& FSql;
    int FSpid;
    std::vector<TToken> FTokens;
    // The "+" tokens that join texts.
    std::vector<bool> FConcat;
    // The batch's variables in upper case.
    std::vector<std::string> FDeclared;
    // Points into FTokens, which is not resized after construction, so the pointer stays valid.
    // Each Rewrite resets it to nullptr.
    const TToken* FLastWord = nullptr;
};

} // namespace

// Each call uses a new translator, so variables declared in one batch are unknown to the next.
std::vector<TSqliteStep> TSqliteDialect::Translate(const std::string& sql, int spid) {
    return TTranslator(sql, spid).Run();
}

// Savepoint and RollbackTo give no action outside a transaction. The step kinds handled elsewhere,
// such as Sql, Declare, Exec and LockTimeOut, give nullopt. Savepoint names come from Word tokens,
// so they hold no double quote.
std::optional<std::string> TSqliteDialect::ActionText(const TSqliteStep& step, bool inTransaction) {
    switch (step.Kind) {
    case TSqliteStep::TKind::Isolation:
        return step.Value == 1 ? "PRAGMA read_uncommitted = 1" : "PRAGMA read_uncommitted = 0";
    case TSqliteStep::TKind::Savepoint:
        if (!inTransaction)
            return std::nullopt;
        return "SAVEPOINT \"" + step.Text + "\"";
    case TSqliteStep::TKind::RollbackTo:
        if (!inTransaction)
            return std::nullopt;
        return "ROLLBACK TO SAVEPOINT \"" + step.Text + "\"";
    case TSqliteStep::TKind::BeginTransaction:
        return "BEGIN";
    case TSqliteStep::TKind::CommitTransaction:
        return "COMMIT";
    case TSqliteStep::TKind::RollbackTransaction:
        return "ROLLBACK";
    default:
        return std::nullopt;
    }
}

// Ids start at 51, and each call takes the next one; the atomic counter gives distinct ids across
// threads.
int TSqliteDialect::NextProcessId() {
    // Numbered as a server numbers its user sessions.
    static std::atomic<int> next{51};
    return next.fetch_add(1);
}

// sysprocesses is a table, filled by ProcessListStatements, and sysdatabases is a view with one
// row: dbid 1 and the given database name.
std::vector<std::string> TSqliteDialect::ServerCatalogueViews(const std::string& databaseName) {
    return {
        "CREATE TEMP TABLE sysprocesses (spid INTEGER, kpid INTEGER, blocked INTEGER, waittime INTEGER, "
        "dbid INTEGER, hostprocess TEXT, hostname TEXT, program_name TEXT, loginame TEXT, login_time TEXT, "
        "status TEXT)",
        "CREATE TEMP VIEW sysdatabases AS SELECT 1 AS dbid, " + QuotedText(databaseName) + " AS name"};
}

// Clears the table and refills it with one multi-row INSERT; with no sessions, only the DELETE is
// returned. Each row has kpid 0, dbid 1 and an empty loginame. Its status is 'suspended' when
// Blocked is nonzero and 'runnable' otherwise.
std::vector<std::string> TSqliteDialect::ProcessListStatements(const std::vector<TSqliteSession>& sessions) {
    std::vector<std::string> statements = {"DELETE FROM temp.sysprocesses"};
    std::string insert;
    for (const TSqliteSession& s : sessions) {
        insert += (insert.empty() ? "INSERT INTO temp.sysprocesses VALUES (" : ", (") +
                  std::to_string(s.Spid) + ", 0, " + std::to_string(s.Blocked) + ", " +
                  std::to_string(s.WaitTime) + ", 1, " + QuotedText(s.HostProcess) + ", " +
                  QuotedText(s.HostName) + ", " + QuotedText(s.ProgramName) + ", '', " +
                  QuotedText(s.LoginTime) + ", " + (s.Blocked != 0 ? "'suspended'" : "'runnable'") + ")";
    }
    if (!insert.empty())
        statements.push_back(insert);
    return statements;
}
