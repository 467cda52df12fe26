uniform sampler2D texture;
uniform float alpha;

varying vec2 v_texCoord;

void main()
{
	vec4 frag = texture2D(texture, v_texCoord);
	frag.a *= alpha;
	gl_FragColor = frag;
}
