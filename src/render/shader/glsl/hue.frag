// Turns the hue of every texel by hueAdjust (a fraction of a full turn).
uniform sampler2D texture;
uniform float hueAdjust;

varying vec2 v_texCoord;

// The small term keeps grey texels (no chroma) and black ones (no value) away from 0 / 0.
const float epsilon = 1.0e-10;

vec3 rgbToHsv(vec3 c)
{
	vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
	vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
	vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
	float chroma = q.x - min(q.w, q.y);
	return vec3(abs(q.z + (q.w - q.y) / (6.0 * chroma + epsilon)), chroma / (q.x + epsilon), q.x);
}

vec3 hsvToRgb(vec3 c)
{
	vec4 k = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
	vec3 p = abs(fract(c.xxx + k.xyz) * 6.0 - k.www);
	return c.z * mix(k.xxx, clamp(p - k.xxx, 0.0, 1.0), c.y);
}

void main()
{
	vec4 frag = texture2D(texture, v_texCoord);
	vec3 hsv = rgbToHsv(frag.rgb);
	hsv.x = fract(hsv.x + hueAdjust);
	gl_FragColor = vec4(hsvToRgb(hsv), frag.a);
}
