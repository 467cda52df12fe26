// Composes the source over the destination texture ("source over" with the source's alpha scaled
// by opacity); the result replaces the destination with blending off.
uniform sampler2D source;
uniform sampler2D destination;
uniform vec4 subRect;
uniform float opacity;

varying vec2 v_texCoord;

void main()
{
	vec4 src = texture2D(source, v_texCoord);
	vec4 dst = texture2D(destination, (v_texCoord - subRect.xy) * subRect.zw);

	float srcPart = src.a * opacity;
	float dstPart = dst.a * (1.0 - srcPart);
	float alpha = srcPart + dstPart;

	// Nothing covers the texel: keep the source colour rather than divide by zero.
	vec3 rgb = alpha == 0.0 ? src.rgb : (srcPart * src.rgb + dstPart * dst.rgb) / alpha;
	gl_FragColor = vec4(rgb, alpha);
}
