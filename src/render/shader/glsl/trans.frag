// Transition through a map: where the map's red channel is at or below prog the new image shows,
// at or above prog + vague the frozen one, with a ramp between.
uniform sampler2D currentScene;
uniform sampler2D frozenScene;
uniform sampler2D transMap;
uniform float prog;
uniform float vague;

varying vec2 v_texCoord;

void main()
{
	float t = texture2D(transMap, v_texCoord).r;
	float k = (clamp(t, prog, prog + vague) - prog) / vague;

	vec4 current = texture2D(currentScene, v_texCoord);
	vec4 frozen = texture2D(frozenScene, v_texCoord);
	gl_FragColor = mix(current, frozen, k);
}
