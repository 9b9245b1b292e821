// The script front end (lexer, parser, checker) on any input: no crash, no hang. Programs
// are compiled, never run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/parser.h"
#include "script/script_engine.h"

// The same text goes to the two declaration parsers directly and then, as a module, through the
// engine's compile.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    corvane::script::SyntaxError syntax;
    (void)corvane::script::ParseRoutineHeader(text, &syntax);
    corvane::script::TypeDecl type;
    (void)corvane::script::ParseTypeDeclaration(text, &type, &syntax);

    // A new engine for each input, so no declaration carries over to the next one.
    corvane::script::ScriptEngine engine;
    std::string error;
    engine.RegisterClass("THost", "", &error);
    engine.RegisterMethod("THost", "function Get(const S: string): string;", nullptr, &error);
    // The order matters: TRecs is declared in terms of TRec, and the variable Links below uses
    // TRecs.
    engine.RegisterType("TRec = record A: string[255]; B: Boolean; end;", &error);
    engine.RegisterType("TRecs = array of TRec;", &error);
    engine.RegisterRoutine("function IntToStr(Value: Integer): String;", nullptr, &error);
    engine.RegisterVariable("Links", "TRecs", &error);
    // Added after the registrations, so the script text can refer to the names declared above.
    engine.AddModule("fuzz", text);
    (void)engine.Compile();
    return 0;
}
