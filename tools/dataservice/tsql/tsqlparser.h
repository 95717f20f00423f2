#pragma once
// Recursive-descent parser of the T-SQL subset the program sends: builds one
// syntax tree per statement of a batch. Statements may be separated by ";" or
// simply follow each other, as T-SQL allows; anything it does not know is an
// error that names the construct.

#include "tsqlast.h"
#include "tsqllexer.h"

#include <vector>

class TsqlParser
{
public:
    // Throws TsqlError. With `literals`, also says where the literals are and
    // pins those taken as anything but a value (aliases, lengths, date parts).
    static std::vector<TsqlStatementPtr> ParseBatch(const QString& text, TsqlLiterals* literals = nullptr);

private:
    TsqlParser(std::vector<TsqlToken> tokens, TsqlLiterals* literals);

    std::vector<TsqlStatementPtr> Batch();
    TsqlStatementPtr Statement();
    TsqlStatementPtr SelectStatement();
    TsqlStatementPtr InsertStatement();
    TsqlStatementPtr UpdateStatement();
    TsqlStatementPtr DeleteStatement();
    TsqlStatementPtr DeclareStatement(std::vector<TsqlStatementPtr>& more);
    TsqlStatementPtr SetStatement();
    TsqlStatementPtr UseStatement();

    std::shared_ptr<TsqlQuery> Query();
    void QueryBody(TsqlQuery& q);
    TsqlSelectCore SelectCore();
    std::vector<TsqlTableRefPtr> FromList();
    TsqlTableRefPtr TableSource();
    TsqlTableRefPtr TablePrimary();
    QString OptionalAlias();
    TsqlTableRefPtr TargetTable();
    TsqlType Type();

    TsqlExprPtr Expr();
    TsqlExprPtr OrExpr();
    TsqlExprPtr AndExpr();
    TsqlExprPtr NotExpr();
    TsqlExprPtr Predicate();
    TsqlExprPtr Additive();
    TsqlExprPtr Multiplicative();
    TsqlExprPtr UnaryExpr();
    TsqlExprPtr Primary();
    TsqlExprPtr FunctionCall(const QString& name, int position);
    TsqlExprPtr CaseExpr(int position);
    void OverClause(TsqlExpr& e);

    const TsqlToken& Peek(int ahead = 0) const;
    const TsqlToken& Next();
    const TsqlToken& Step();
    bool IsKeyword(const char* word, int ahead = 0) const;
    bool IsSymbol(const char* symbol, int ahead = 0) const;
    bool AcceptKeyword(const char* word);
    bool AcceptSymbol(const char* symbol);
    void ExpectKeyword(const char* word);
    void ExpectSymbol(const char* symbol);
    QString ExpectName();
    [[noreturn]] void Unexpected() const;

    std::vector<TsqlToken> m_tokens;
    size_t m_pos = 0;
    TsqlLiterals* m_literals = nullptr;
};
