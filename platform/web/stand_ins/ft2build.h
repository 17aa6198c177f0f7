/* The web build's stand-in for the FreeType types the text subsystem's
 * headers name. The browser build reads no font files (the built-in font
 * draws text), so only the types exist: no FreeType function is declared,
 * and a face is never made. */
#ifndef BRINDLE_WEB_FT2BUILD_STAND_IN_H
#define BRINDLE_WEB_FT2BUILD_STAND_IN_H

/* The one header a source names after this one: this header again. */
#define FT_FREETYPE_H <ft2build.h>

typedef long FT_Pos;

typedef struct FT_Size_Metrics_ {
  FT_Pos ascender;
  FT_Pos descender;
  FT_Pos height;
} FT_Size_Metrics;

typedef struct FT_SizeRec_ {
  FT_Size_Metrics metrics;
} FT_SizeRec;

typedef struct FT_FaceRec_ {
  FT_SizeRec* size;
} FT_FaceRec;

typedef struct FT_LibraryRec_* FT_Library;
typedef FT_FaceRec* FT_Face;

#endif
