// Template of a sprite's custom fragment effect; follows spriteEffects.glsl. The effect's code
// follows the marked comment and CUSTOM_EFFECT is replaced by the effect's name.
varying vec2 v_texCoord;

/* User Custom Shader ( vec4 shader(vec4 color, vec2 texcoord) ) */

void main()
{
	vec4 frag = spriteEffects(spriteSample(v_texCoord), v_texCoord);
	gl_FragColor = CUSTOM_EFFECT(frag, v_texCoord);
}
