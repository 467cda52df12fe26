// Template of a viewport's custom fragment effect. The effect's code follows the marked comment
// and CUSTOM_EFFECT is replaced by the effect's name.
uniform sampler2D texture;

varying vec2 v_texCoord;

/* User Custom Shader ( vec4 shader(vec4 color, vec2 texcoord) ) */

void main()
{
	vec4 frag = texture2D(texture, v_texCoord);
	gl_FragColor = CUSTOM_EFFECT(frag, v_texCoord);
}
