// Averages `count` copies of the image turned about its centre, at startAngle + i x stepAngle
// (radians), in one pass. The sum stays in float, so n copies lose nothing to 8-bit rounding,
// and colours are weighted by their alpha, so semi-transparent pixels keep their brightness.
uniform sampler2D texture;
uniform vec2 texSizeInv;
uniform float startAngle;
uniform float stepAngle;
uniform float count;

varying vec2 v_texCoord;

// Bilinear filtering done here on colours weighted by alpha (the texture is sampled nearest):
// filtering the stored colours directly would pull a pixel's colour towards the transparent
// black around it and darken every edge.
vec4 premultiplied(vec2 texel)
{
	vec4 t = texture2D(texture, (texel + 0.5) * texSizeInv);
	return vec4(t.rgb * t.a, t.a);
}

vec4 sampleWeighted(vec2 coord, vec2 texSize)
{
	vec2 f = coord * texSize - 0.5;
	vec2 i = floor(f);
	vec2 w = f - i;
	vec4 top = mix(premultiplied(i), premultiplied(i + vec2(1.0, 0.0)), w.x);
	vec4 bottom = mix(premultiplied(i + vec2(0.0, 1.0)), premultiplied(i + vec2(1.0, 1.0)), w.x);
	return mix(top, bottom, w.y);
}

// Past an edge the image continues mirrored, which fills what a rotation uncovers.
vec2 mirrored(vec2 c)
{
	return 1.0 - abs(1.0 - mod(c, 2.0));
}

void main()
{
	vec2 texSize = 1.0 / texSizeInv;
	vec2 p = (v_texCoord - 0.5) * texSize;
	vec4 sum = vec4(0.0);
	// GLSL ES 1.00 wants a constant bound: 100 is the largest division.
	for (int i = 0; i < 100; ++i)
	{
		if (float(i) >= count)
			break;
		float a = startAngle + float(i) * stepAngle;
		float c = cos(a);
		float s = sin(a);
		vec2 q = vec2(c * p.x - s * p.y, s * p.x + c * p.y) * texSizeInv + 0.5;
		sum += sampleWeighted(mirrored(q), texSize);
	}
	gl_FragColor = sum.a > 0.0 ? vec4(sum.rgb / sum.a, sum.a / count) : vec4(0.0);
}
