// The functions of the game's code that exist so far, by their code-table names. The code table
// binds each to its code index; every other entry runs one shared placeholder until its code is
// written (generated::placeholderCode lists those).
#pragma once

#include "runner/instance.h"
#include "runner/value.h"

// Object events, room creation codes and global scripts: (self, other).
#define TARVOLIN_GAME_EVENTS(X)                                                                   \
    X(gml_GlobalScript_0) X(gml_GlobalScript_1) X(gml_Room_rSorting_Create)                       \
    X(gml_Object_oControl_Create_0) X(gml_Object_oControl_Step_0) X(gml_Object_oControl_Other_4) \
    X(gml_Object_oControl_Other_2) X(gml_Object_oControl_PreCreate_0)                             \
    X(gml_Object_oIntro_Create_0) X(gml_Object_oIntro_PreCreate_0)

// Scripts: (self, other, result, argument count, arguments).
#define TARVOLIN_GAME_SCRIPTS(X)                                                                  \
    X(gml_Script___init_global) X(gml_Script___global_object_depths)                              \
    X(gml_Script_object_get_depth) X(gml_Script_instance_create) X(gml_Script_scrSave)            \
    X(gml_Script_scrLoad) X(gml_Script_scrResetSave)

#define TARVOLIN_DECLARE_EVENT(name) void name(CInstance* self, CInstance* other);
#define TARVOLIN_DECLARE_SCRIPT(name) \
    RValue& name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);
TARVOLIN_GAME_EVENTS(TARVOLIN_DECLARE_EVENT)
TARVOLIN_GAME_SCRIPTS(TARVOLIN_DECLARE_SCRIPT)
#undef TARVOLIN_DECLARE_EVENT
#undef TARVOLIN_DECLARE_SCRIPT
