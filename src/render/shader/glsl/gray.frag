uniform sampler2D texture;
uniform float gray;

varying vec2 v_texCoord;

const vec3 lumaWeights = vec3(0.299, 0.587, 0.114);

void main()
{
	vec4 frag = texture2D(texture, v_texCoord);
	float luma = dot(frag.rgb, lumaWeights);
	frag.rgb = mix(frag.rgb, vec3(luma), gray);
	gl_FragColor = frag;
}
