#pragma once

#include <memory>
#include <string>

#include "script/ast.h"

namespace corvane::script {

struct SyntaxError {
    int line = 0;
    std::string message;
};

// Each entry point returns null (or false) and fills `error` on the first syntax error.
std::unique_ptr<ProgramAst> ParseProgram(const std::string& source, SyntaxError* error);

// Host declarations, written as a script author would write them.
std::shared_ptr<RoutineDecl> ParseRoutineHeader(const std::string& header, SyntaxError* error);
bool ParsePropertyHeader(const std::string& header, PropertyDecl* out, SyntaxError* error);
bool ParseTypeDeclaration(const std::string& text, TypeDecl* out, SyntaxError* error);
std::shared_ptr<TypeNode> ParseTypeText(const std::string& text, SyntaxError* error);

}  // namespace corvane::script
