uniform sampler2D texture;

varying vec2 v_texCoord;
varying lowp vec4 v_color;

void main()
{
	vec4 frag = texture2D(texture, v_texCoord);
	frag.a *= v_color.a;
	gl_FragColor = frag;
}
