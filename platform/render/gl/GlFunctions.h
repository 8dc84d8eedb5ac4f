/*
 * Keeps a table of OpenGL function pointers that is generated from a single list. The list macro
 * pairs each pointer type from glcorearb.h with a short name, and Functions expands it into one
 * member per pair, so a function is named in one place only. The members start null and are filled
 * by Load from a loader the caller supplies, which has to happen before the first GL call goes
 * through the table. Code then writes gl.Clear(mask) and calls straight through the pointer.
 */
#pragma once
// The OpenGL 3.3 core functions the renderer uses, loaded through the context's own loader
// (eglGetProcAddress or SDL_GL_GetProcAddress): no GL library is linked, so one binary runs on any
// driver the context comes from.

#include <GL/glcorearb.h>

#include <string>

namespace eng::gl {

// Each entry is X(pointer type, name), and whoever expands the list passes its own macro as X to
// decide what an entry turns into. The name is the GL function without its gl prefix:
// X(PFNGLCLEARPROC, Clear) stands for glClear. A newly needed function takes one line here and no
// change to the struct's members. The list is one macro, so each line but the last ends in a
// backslash; when a line is added at the end, the one before it needs a backslash too. Even old
// functions such as glClear are listed, because nothing supplies them at link time.
#define ENG_GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETSTRINGPROC, GetString)                                          \
    X(PFNGLGETERRORPROC, GetError)                                            \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                      \
    X(PFNGLENABLEPROC, Enable)                                                \
    X(PFNGLDISABLEPROC, Disable)                                              \
    X(PFNGLVIEWPORTPROC, Viewport)                                            \
    X(PFNGLSCISSORPROC, Scissor)                                              \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                        \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                        \
    X(PFNGLCLEARPROC, Clear)                                                  \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                          \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                          \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                          \
    X(PFNGLCULLFACEPROC, CullFace)                                            \
    X(PFNGLFRONTFACEPROC, FrontFace)                                          \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                      \
    X(PFNGLFINISHPROC, Finish)                                                \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                              \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                        \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                        \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                        \
    X(PFNGLBUFFERDATAPROC, BufferData)                                        \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                  \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                  \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                      \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)              \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)            \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                \
    X(PFNGLCREATESHADERPROC, CreateShader)                                    \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                    \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                  \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                            \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                    \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                  \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                    \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                      \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                    \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                          \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                  \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                        \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                            \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                        \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                    \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                      \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                          \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                          \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                          \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                          \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                        \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                            \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                            \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                      \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                      \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                        \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                  \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                  \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                              \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                              \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                    \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)              \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                        \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                            \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                            \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                      \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                      \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                              \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                        \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                    \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                        \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                        \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                        \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)

// A plain set of pointers with no record of the context they came from. Calling through a member
// that is still null is undefined behaviour, so Load must have returned true first. GL calls act
// on the context that is current on the calling thread, so the right one must be current whenever
// a member is used. Loader is a bare function pointer and cannot carry captured state; a static
// function or a lambda without captures fits.
struct Functions {
// Turns one list entry into a member that starts null: X(PFNGLFINISHPROC, Finish) declares Finish
// with the type PFNGLFINISHPROC. The macro is undefined right after its use so that it does not
// leak into files that include this header.
#define ENG_GL_DECLARE(type, name) type name = nullptr;
    // No semicolon follows the expansion, because each generated declaration already ends with its
    // own.
    ENG_GL_FUNCTIONS(ENG_GL_DECLARE)
#undef ENG_GL_DECLARE

    using Loader = void* (*)(const char* name);
    // Fills every entry through `loader`; false with the first missing name in `error`.
    bool Load(Loader loader, std::string& error);
};

} // namespace eng::gl
