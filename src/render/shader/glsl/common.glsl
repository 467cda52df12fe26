// Put in front of every shader source, after the GLSLES and FRAGMENT_SHADER defines, so that one
// text compiles both as desktop GLSL 1.10 and as GLSL ES 1.00.
#ifdef GLSLES
#ifdef FRAGMENT_SHADER
// ES fragment shaders have no default float precision. Take highp where the driver has it: the
// hue conversion and the transition ramps lose visible steps at mediump.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
#else
// Desktop GLSL 1.10 knows no precision qualifiers.
#define highp
#define mediump
#define lowp
#endif
