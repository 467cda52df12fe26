uniform sampler2D currentScene;
uniform sampler2D frozenScene;
uniform float prog;

varying vec2 v_texCoord;

void main()
{
	vec4 current = texture2D(currentScene, v_texCoord);
	vec4 frozen = texture2D(frozenScene, v_texCoord);
	gl_FragColor = mix(frozen, current, prog);
}
