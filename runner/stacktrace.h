// Stack-trace frames of the game's code, walked by the fatal error report.
#pragma once

// Every function of the game's code links one frame on entry and unlinks it on every exit;
// the frame object is its own scope guard. `line` may be advanced as the function runs.
struct SYYStackTrace {
    SYYStackTrace* pNext;  // the caller's frame
    const char* pName;
    int line;

    static inline SYYStackTrace* s_pStart = nullptr;  // the innermost frame

    SYYStackTrace(const char* name, int atLine) : pNext(s_pStart), pName(name), line(atLine) {
        s_pStart = this;
    }
    ~SYYStackTrace() { s_pStart = pNext; }
    SYYStackTrace(const SYYStackTrace&) = delete;
    SYYStackTrace& operator=(const SYYStackTrace&) = delete;
};

// One line at the top of a function of the game's code: `GML_FRAME("gml_Script_scrSave");`
#define GML_FRAME(name) SYYStackTrace gml_frame_(name, __LINE__)
// Marks the line the function has reached, for a report that stops there.
#define GML_LINE() (gml_frame_.line = __LINE__)
