uniform sampler2D texture;
uniform vec4 tone;
uniform lowp vec4 color;
uniform lowp vec4 flash;
uniform float opacity;

varying vec2 v_texCoord;

const vec3 lumaWeights = vec3(0.299, 0.587, 0.114);

void main()
{
	vec4 frag = texture2D(texture, v_texCoord);

	float luma = dot(frag.rgb, lumaWeights);
	frag.rgb = mix(frag.rgb, vec3(luma), tone.w);
	frag.rgb += tone.rgb;

	frag.a *= opacity;

	frag.rgb = mix(frag.rgb, color.rgb, color.a);
	frag.rgb = mix(frag.rgb, flash.rgb, flash.a);

	gl_FragColor = frag;
}
